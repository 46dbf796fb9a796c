/*
 * Reads sprite sections into frames and mask settings, then computes the collision masks while
 * writing. Reading makes sure that the frames of a sprite share one size, which the shared mask
 * relies on. A mask is built by first fixing its box and then deciding each cell inside it. With
 * separate masks each frame gets its own; otherwise the first frame's mask is widened by every
 * later frame before it is stored.
 */
#include "tools/qvpack/SpriteSource.h"

#include <algorithm>
#include <cmath>

#include "runner/support/Support_Stream.h"
#include "tools/qvpack/ObjectSource.h"

namespace qvpack {

namespace {

// Alpha is the top byte of the word. The comparison is strict: tolerance 0 makes alpha 1 solid,
// and tolerance 255 makes nothing solid.
bool Solid(uint32_t word, int32_t tolerance) { return static_cast<int32_t>(word >> 24) > tolerance; }

MaskBox AlphaBounds(const ImageSource& image, int32_t tolerance) {
  // Starts inside out so that the first solid pixel sets all four sides. If none is solid the box
  // stays that way: a 16x16 image gives left 15 and right 0, and loops from left to right do not
  // run. Only a 1x1 image yields a one-cell box instead.
  MaskBox box{image.width - 1, image.height - 1, 0, 0};
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      if (!Solid(image.At(x, y), tolerance)) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// Checks no bounds: x and y must lie inside the mask.
void SetCell(MaskSource& mask, int32_t x, int32_t y, bool value) {
  mask.cells[static_cast<size_t>(y) * static_cast<size_t>(mask.width) + static_cast<size_t>(x)] = value;
}

// The ellipse and diamond of a box (reals), as the shape fills it.
bool InShape(int32_t shape, const MaskBox& box, int32_t x, int32_t y) {
  // The extra half reaches the outer edge of the border pixels and keeps the radius of a one-pixel
  // box at 0.5, not 0. For a box from 0 to 9 both ways, centre 4.5 and radius 5, the corner (0, 0)
  // has dx = dy = -0.9: 1.62 for the ellipse, so outside. Pixel (0, 4) gives 0.81 + 0.01 and is
  // inside.
  const double cx = (box.left + box.right) / 2.0, rx = cx - box.left + 0.5;
  const double cy = (box.top + box.bottom) / 2.0, ry = cy - box.top + 0.5;
  // An inside-out box has no shape: left 15 and right 0 give a radius of -7.
  if (rx <= 0 || ry <= 0) return false;
  const double dx = (x - cx) / rx, dy = (y - cy) / ry;
  return shape == SHAPE_ELLIPSE ? dx * dx + dy * dy < 1 : std::fabs(dx) + std::fabs(dy) < 1;
}

// A box wholly outside the image comes out inside out, and so covers no cell: 20 to 30 in a width
// of 16 becomes 20 to 15.
MaskBox Clipped(const MaskBox& box, int32_t width, int32_t height) {
  return {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, width - 1),
          std::min(box.bottom, height - 1)};
}

bool Flag(const std::string& value, bool& flag) {
  int32_t n = 0;
  if (!Number(value, n)) return false;
  flag = n != 0;
  return true;
}

// A name from a list or its number.
bool Choice(const std::string& value, std::initializer_list<const char*> names, int32_t& out) {
  // The position in the list is the stored number, so the lists must keep the order of the enums:
  // "ellipse" is third and gives 2, SHAPE_ELLIPSE.
  int32_t i = 0;
  for (const char* name : names) {
    if (value == name) {
      out = i;
      return true;
    }
    ++i;
  }
  return Number(value, out);
}

// The sides are written as left, right, bottom, top, which is not the order of MaskBox. The cells
// need no count, since width times height gives it.
void WriteMask(qv::CStream& stream, const MaskSource& mask) {
  stream.WriteInteger(800);
  stream.WriteInteger(mask.width);
  stream.WriteInteger(mask.height);
  stream.WriteInteger(mask.box.left);
  stream.WriteInteger(mask.box.right);
  stream.WriteInteger(mask.box.bottom);
  stream.WriteInteger(mask.box.top);
  for (uint8_t cell : mask.cells) stream.WriteBoolean(cell != 0);
}

}  // namespace

MaskSource BuildMask(const ImageSource& image, const MaskSettings& settings) {
  MaskSource mask;
  mask.width = image.width;
  mask.height = image.height;
  // The box has to be settled before the cells, because ellipse and diamond are measured from it.
  // A box kind other than automatic and full takes the manual sides.
  if (settings.box_kind == BOX_AUTOMATIC) mask.box = AlphaBounds(image, settings.tolerance);
  else if (settings.box_kind == BOX_FULL) mask.box = {0, 0, image.width - 1, image.height - 1};
  else mask.box = Clipped(settings.manual, image.width, image.height);
  // Cells outside the box are not visited below and stay 0.
  mask.cells.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  for (int32_t x = mask.box.left; x <= mask.box.right; ++x) {
    for (int32_t y = mask.box.top; y <= mask.box.bottom; ++y) {
      bool solid = false;
      switch (settings.shape) {
        case SHAPE_PRECISE: solid = Solid(image.At(x, y), settings.tolerance); break;
        case SHAPE_RECTANGLE: solid = true; break;
        case SHAPE_ELLIPSE:
        case SHAPE_DIAMOND: solid = InShape(settings.shape, mask.box, x, y); break;
        default: break;
      }
      SetCell(mask, x, y, solid);
    }
  }
  return mask;
}

// Widens a mask made by BuildMask with the next image. Precise masks gather the solid cells of all
// images; the other shapes are drawn anew over the joined box, so ellipses in boxes 0 to 9 and 10
// to 19 become one ellipse across 0 to 19.
void AddToMask(MaskSource& mask, const ImageSource& image, const MaskSettings& settings) {
  const MaskSource other = BuildMask(image, settings);
  // With automatic boxes, an image without solid pixels changes nothing here: its left is the last
  // column and its right is 0.
  mask.box = {std::min(mask.box.left, other.box.left), std::min(mask.box.top, other.box.top),
              std::max(mask.box.right, other.box.right), std::max(mask.box.bottom, other.box.bottom)};
  if (settings.shape == SHAPE_PRECISE) {
    // Cells are only ever set, never cleared, so what earlier images marked remains.
    for (int32_t x = 0; x < std::min(mask.width, other.width); ++x)
      for (int32_t y = 0; y < std::min(mask.height, other.height); ++y)
        if (other.Cell(x, y)) SetCell(mask, x, y, true);
    return;
  }
  const MaskBox area = Clipped(mask.box, mask.width, mask.height);
  for (int32_t x = area.left; x <= area.right; ++x) {
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      const bool computed = settings.shape == SHAPE_ELLIPSE || settings.shape == SHAPE_DIAMOND;
      // Measured from the joined box, not the clipped area, which would distort the shape. Old
      // cells are overwritten either way.
      SetCell(mask, x, y, computed ? InShape(settings.shape, mask.box, x, y) : true);
    }
  }
}

// Does not reset sprite: apart from exists and frames, a field that no entry sets keeps what the
// caller passed in. Images are loaded after all entries are read, so the order of the keys does
// not matter.
bool ReadSpriteSection(const std::string& folder, const ManifestSection& section, SpriteSource& sprite,
                       std::string& error) {
  const std::string where = section.Place();
  // Places are remembered because the files are opened after the loop, and a message must still
  // point to the line that named the file.
  std::string strip, strip_place, frames_place;
  std::vector<std::string> images, image_places;
  int32_t frames = 1;
  bool transparent = false, empty = false, blank = false;
  for (const auto& entry : section.entries) {
    const auto& [key, value] = entry;
    bool ok = true;
    if (key == "name") sprite.name = value;
    else if (key == "file") strip = value, strip_place = section.Place(&entry);
    else if (key == "image") images.push_back(value), image_places.push_back(section.Place(&entry));
    else if (key == "frames") ok = Number(value, frames) && frames >= 1, frames_place = section.Place(&entry);
    else if (key == "transparent") ok = Flag(value, transparent);
    else if (key == "empty") ok = Flag(value, empty);
    else if (key == "blank") ok = Flag(value, blank);
    else if (key == "xorigin") ok = Number(value, sprite.xorigin);
    else if (key == "yorigin") ok = Number(value, sprite.yorigin);
    else if (key == "separate_masks") ok = Flag(value, sprite.mask.separate);
    else if (key == "bbox") ok = Choice(value, {"automatic", "full", "manual"}, sprite.mask.box_kind);
    else if (key == "bbox_left") ok = Number(value, sprite.mask.manual.left);
    else if (key == "bbox_top") ok = Number(value, sprite.mask.manual.top);
    else if (key == "bbox_right") ok = Number(value, sprite.mask.manual.right);
    else if (key == "bbox_bottom") ok = Number(value, sprite.mask.manual.bottom);
    else if (key == "shape") ok = Choice(value, {"precise", "rectangle", "ellipse", "diamond"}, sprite.mask.shape);
    else if (key == "tolerance") ok = Number(value, sprite.mask.tolerance) && sprite.mask.tolerance >= 0 &&
                                      sprite.mask.tolerance <= 255;
    else ok = false;
    if (!ok) {
      error = section.Place(&entry) + "cannot use \"" + key + " = " + value + "\"";
      return false;
    }
  }
  sprite.exists = !empty;
  if (empty) {
    sprite.name.clear();  // an empty slot has no name
    return true;
  }
  if (sprite.name.empty()) {
    error = where + "a sprite needs a name";
    return false;
  }
  // Unlike an empty slot, a blank sprite exists and has a name, but no frames.
  if (blank) {
    if (!strip.empty() || !images.empty()) {
      error = where + "a blank sprite has no file and no image";
      return false;
    }
    sprite.frames.clear();
    return true;
  }
  // Equal means that both are given or neither is; exactly one is wanted.
  if (strip.empty() == images.empty()) {
    error = where + "give either file (a strip) or image (one per frame)";
    return false;
  }
  sprite.frames.clear();
  if (!strip.empty()) {
    ImageSource image;
    if (!LoadImageSource(folder, strip, transparent, image, error)) {
      error = strip_place + error;
      return false;
    }
    // The loop above refused frames below 1, so this cannot divide by zero. A strip 128 wide with
    // 4 frames is cut at 0, 32, 64 and 96.
    if (image.width % frames != 0) {
      error = (frames_place.empty() ? strip_place : frames_place) + strip + " is " + std::to_string(image.width) + " wide, not a multiple of " +
              std::to_string(frames) + " frames";
      return false;
    }
    const int32_t width = image.width / frames;
    for (int32_t i = 0; i < frames; ++i) sprite.frames.push_back(image.Part(i * width, 0, width, image.height));
  }
  // Does nothing for a strip, as images is empty then.
  for (size_t i = 0; i < images.size(); ++i) {
    const std::string& file = images[i];
    ImageSource image;
    if (!LoadImageSource(folder, file, transparent, image, error)) {
      error = image_places[i] + error;
      return false;
    }
    if (!sprite.frames.empty() &&
        (image.width != sprite.frames[0].width || image.height != sprite.frames[0].height)) {
      error = image_places[i] + file + " differs in size from the first frame";
      return false;
    }
    sprite.frames.push_back(std::move(image));
  }
  return true;
}

void WriteSprites(qv::CStream& stream, const std::vector<SpriteSource>& sprites) {
  stream.WriteInteger(800);
  stream.WriteInteger(static_cast<int32_t>(sprites.size()));
  for (const SpriteSource& sprite : sprites) {
    qv::CStream block;
    block.WriteBoolean(sprite.exists);
    // The block of an empty slot holds this flag alone, but it is still written so that later
    // sprites keep their index.
    if (!sprite.exists) {
      stream.WriteCompressedStream(block.Bytes());
      continue;
    }
    block.WriteString(sprite.name);
    block.WriteInteger(800);
    block.WriteInteger(sprite.xorigin);
    block.WriteInteger(sprite.yorigin);
    block.WriteInteger(static_cast<int32_t>(sprite.frames.size()));
    for (const ImageSource& frame : sprite.frames) WriteBitmapRecord(block, frame);
    block.WriteBoolean(sprite.mask.separate);
    if (sprite.mask.separate) {
      for (const ImageSource& frame : sprite.frames) WriteMask(block, BuildMask(frame, sprite.mask));
    } else if (!sprite.frames.empty()) {
      MaskSource shared = BuildMask(sprite.frames[0], sprite.mask);
      for (size_t i = 1; i < sprite.frames.size(); ++i) AddToMask(shared, sprite.frames[i], sprite.mask);
      WriteMask(block, shared);
    }
    stream.WriteCompressedStream(block.Bytes());
  }
}

}  // namespace qvpack
