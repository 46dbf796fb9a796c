// GIF files through giflib: every image of the file as a frame, with its position, its
// transparent colour and its disposal method. A file cut short keeps the frames that
// were complete.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/image/Picture.h"

namespace platform {

namespace {

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int n) {
  auto* r = static_cast<MemoryReader*>(gif->UserData);
  if (n <= 0) return 0;
  const size_t count = std::min(static_cast<size_t>(n), r->size - r->pos);
  std::memcpy(out, r->data + r->pos, count);
  r->pos += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int err = 0;
    DGifCloseFile(gif, &err);
  }
};

// All frames together, with a canvas of the logical size for each, may use this many
// pixels (a sprite made from the animation holds them all).
constexpr int64_t kMaxAnimationPixels = 4 * kMaxImagePixels;

// The most pixels one byte of image data can give: every code takes at least one bit
// and stands for at most 4096 pixels (the decoder's longest string). A frame declared
// larger than the bytes left can fill is refused before its pixels are allocated, so a
// file of a few bytes cannot make the decoder fill a picture of the largest size.
constexpr int64_t kMaxPixelsPerByte = 8 * 4096;

// Reads the lines of the current image into the frame; false on a read error.
// Pixels of the transparent index (-1: none) get the word 0, the others alpha 255.
bool ReadImage(GifFileType* gif, int transparent, PictureFrame& frame) {
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  const int32_t w = desc.Width, h = desc.Height;
  if (!frame.image.SetSize(w, h)) return false;
  std::vector<GifPixelType> line(static_cast<size_t>(w));
  std::vector<int32_t> order(static_cast<size_t>(h));
  if (desc.Interlace) {
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    int32_t n = 0;
    for (int pass = 0; pass < 4; ++pass)
      for (int32_t y = kStart[pass]; y < h; y += kStep[pass]) order[static_cast<size_t>(n++)] = y;
  } else {
    for (int32_t y = 0; y < h; ++y) order[static_cast<size_t>(y)] = y;
  }
  for (int32_t i = 0; i < h; ++i) {
    if (DGifGetLine(gif, line.data(), w) != GIF_OK) return false;
    uint32_t* d = frame.image.Scanline(order[static_cast<size_t>(i)]);
    for (int32_t x = 0; x < w; ++x) {
      const int index = line[static_cast<size_t>(x)];
      if (index == transparent) {
        d[x] = 0;
        continue;
      }
      uint32_t word = 0xFF000000u;
      if (map != nullptr && index < map->ColorCount) {
        const GifColorType& c = map->Colors[index];
        word |= (static_cast<uint32_t>(c.Red) << 16) | (static_cast<uint32_t>(c.Green) << 8) | c.Blue;
      }
      d[x] = word;
    }
  }
  return true;
}

}  // namespace

bool DecodeGIF(const uint8_t* data, size_t size, Picture& out) {
  out = Picture{};
  if (data == nullptr || size < 13) return false;
  MemoryReader reader{data, size, 0};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadFromMemory, &error));
  if (!gif) return false;
  int32_t width = gif->SWidth, height = gif->SHeight;
  if ((width != 0 || height != 0) && !ImageSizeAllowed(width, height)) return false;

  GraphicsControlBlock gcb{};
  bool haveGcb = false;
  int64_t used = 0;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) break;
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif.get(), &code, &ext) != GIF_OK) break;
      if (code == GRAPHICS_EXT_FUNC_CODE && ext != nullptr && ext[0] >= 4) {
        haveGcb = DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK;
      }
      bool bad = false;
      while (ext != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &ext) != GIF_OK) {
          bad = true;
          break;
        }
      }
      if (bad) break;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) break;
    if (DGifGetImageDesc(gif.get()) != GIF_OK) break;
    const GifImageDesc& desc = gif->Image;
    if (!ImageSizeAllowed(desc.Width, desc.Height)) break;
    const int64_t left = static_cast<int64_t>(size - reader.pos);
    if (int64_t{desc.Width} * desc.Height > left * kMaxPixelsPerByte) break;
    if (width == 0 && height == 0) {
      width = desc.Left + desc.Width;
      height = desc.Top + desc.Height;
      if (!ImageSizeAllowed(width, height)) break;
    }
    used += int64_t{desc.Width} * desc.Height + int64_t{width} * height;
    if (used > kMaxAnimationPixels) break;
    PictureFrame frame;
    frame.left = desc.Left;
    frame.top = desc.Top;
    frame.transparent = haveGcb && gcb.TransparentColor != NO_TRANSPARENT_COLOR;
    if (!ReadImage(gif.get(), frame.transparent ? gcb.TransparentColor : -1, frame)) break;
    frame.disposal = haveGcb ? gcb.DisposalMode : 0;
    frame.delay = haveGcb ? gcb.DelayTime : 0;
    out.frames.push_back(std::move(frame));
    haveGcb = false;
  }
  if (out.frames.empty()) {
    out = Picture{};
    return false;
  }
  out.width = width;
  out.height = height;
  return true;
}

}  // namespace platform
