/*
 * Keeps a sprite's subimages together with what is derived from them: one texture id per subimage,
 * and either one shared collision mask or one mask per subimage, with a bounding box joined from
 * the masks. Loaders and editing methods change the bitmaps first and then bring textures and
 * masks up to date. The stream loaders are the exception: they read stored masks and leave the
 * textures to a later MakeTextures call. Drawing wraps the subimage number, looks up a texture and
 * hands it to the shared texture store, while collision tests pick a mask and pass it the
 * placement with this sprite's origin.
 */
#include "runner/model/Sprite_Class.h"

#include <algorithm>
#include <cctype>
#include <numbers>
#include <type_traits>

#include "platform/image/ImageBitmap.h"
#include "platform/image/Picture.h"
#include "platform/os/FileSystem.h"
#include "runner/model/Image_Texture.h"
#include "runner/support/BM32_Effect.h"
#include "runner/support/Resource_Section.h"
#include "runner/support/Support_Stream.h"

namespace qv {

namespace {

// Checked at the start of both the game-data record and the body of a single sprite file.
constexpr int32_t SPRITE_VERSION = 800;
constexpr double DEGREES = std::numbers::pi / 180.0;
// What the GIF frames are drawn over: red 64, green 128, blue 0.
constexpr uint32_t GIF_CANVAS_COLOUR = 0x008040;

// Compares just the last four characters in lower case, so "Walk.GIF" counts and "walk.gif.png"
// does not. The cast to unsigned char is needed because tolower is undefined for negative char
// values.
bool IsGifName(const std::string& file_name) {
  if (file_name.size() < 4) return false;
  std::string ext = file_name.substr(file_name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".gif";
}

}  // namespace

// Bleeding depends on background removal alone: a load that only smooths skips it.
void ApplyLoadEffects(TBitmap32* image, bool remove_background, bool smooth) {
  if (remove_background) RemoveBackground(image, 0);
  if (smooth) SmoothEdges(image);
  if (remove_background) BleedColors(image);
}

std::unique_ptr<CStream> ReadSavedResourceFile(const std::string& file_name) {
  if (!platform::FileExists(file_name)) return nullptr;
  CStream file;
  if (!file.LoadFromFile(file_name)) return nullptr;
  // The length is tested first, so a file under four bytes gives null here instead of a read error
  // from ReadInteger.
  if (file.Remaining() < 4 || file.ReadInteger() != SAVED_RESOURCE_MAGIC) return nullptr;
  return file.ReadCompressedStream();
}

void CSprite::Clear() {
  // The ids must be freed before the vector is cleared, as textures_ holds the only record of them
  // in the sprite.
  FreeTextures();
  textures_.clear();
  bitmaps_.clear();
  masks_.clear();
  box_ = TRect{};
  xorig_ = yorig_ = 0;
  separate_ = false;
  default_masks_ = false;
}

void CSprite::Assign(const CSprite& other) {
  // Without this test Clear would empty the source before it is copied.
  if (&other == this) {
    // Copying onto itself keeps everything; only the textures are made again.
    MakeTextures();
    return;
  }
  Clear();
  box_ = other.box_;
  xorig_ = other.xorig_;
  yorig_ = other.yorig_;
  separate_ = other.separate_;
  default_masks_ = other.default_masks_;
  for (const auto& b : other.bitmaps_) bitmaps_.push_back(TBitmap32::CreateCopy(b.get()));
  // Masks are copied and not rebuilt, because the sprite does not keep the shape, tolerance or box
  // kind they were made with.
  for (const auto& m : other.masks_) masks_.push_back(TMask::CreateCopy(*m));
  MakeTextures();
}

int32_t CSprite::GetWidth() const { return bitmaps_.empty() ? 1 : bitmaps_[0]->GetWidth(); }
int32_t CSprite::GetHeight() const { return bitmaps_.empty() ? 1 : bitmaps_[0]->GetHeight(); }

const TMask* CSprite::GetMask(int32_t i) const {
  return i >= 0 && i < GetMaskCount() ? masks_[static_cast<size_t>(i)].get() : nullptr;
}

const TBitmap32* CSprite::GetSubimage(int32_t n) const {
  return n >= 0 && n < GetCount() ? bitmaps_[static_cast<size_t>(n)].get() : nullptr;
}

// Needs at least one subimage, as the remainder by zero is undefined; callers test for an empty
// sprite first. C++ remainders take the sign of n, hence the correction: with 4 subimages, 6 gives
// 2, and -1 gives -1 and then 3.
int32_t CSprite::Wrap(int32_t n) const {
  const int32_t count = GetCount();
  int32_t r = n % count;
  if (r < 0) r += count;
  return r;
}

void CSprite::BuildMasks(bool separate, int32_t box_kind, const TRect& manual, int32_t shape,
                         int32_t tolerance) {
  // This also resets default_masks_, so a sprite without subimages leaves below with the flag
  // false while still remembering separate_ for subimages added later.
  FreeMasks();
  separate_ = separate;
  if (bitmaps_.empty()) {
    box_ = TRect{};
    return;
  }
  if (separate) {
    for (const auto& b : bitmaps_)
      masks_.push_back(TMask::CreateFromBitmap(b.get(), box_kind, manual, shape, tolerance));
  } else {
    // The shared mask takes its grid size from the first subimage; the others are merged into that
    // grid and do not enlarge it.
    masks_.push_back(TMask::CreateFromBitmap(bitmaps_[0].get(), box_kind, manual, shape, tolerance));
    for (size_t i = 1; i < bitmaps_.size(); ++i)
      masks_[0]->AddBitmap(bitmaps_[i].get(), box_kind, manual, shape, tolerance);
  }
  // The manual rectangle plays no part in the test, since an automatic box ignores it.
  // AddFromBitmap relies on this flag to extend the masks instead of rebuilding them.
  default_masks_ = box_kind == MASK_BOX_AUTOMATIC && shape == MASK_PRECISE && tolerance == 0;
  ComputeBoundingBox();
}

void CSprite::ComputeBoundingBox() {
  if (bitmaps_.empty()) {
    box_ = TRect{};
    return;
  }
  if (!separate_) {
    // A stored sprite may lack its shared mask record; its box is then empty.
    box_ = masks_.empty() ? TRect{} : masks_[0]->GetBox();
    return;
  }
  // Starts from an inverted box that the first joined mask box replaces. For 32 x 32 subimages it
  // is (31, 31, 0, 0); joining (4, 6, 20, 25) gives exactly (4, 6, 20, 25), and a further (2, 8,
  // 18, 30) widens it to (2, 6, 20, 30).
  box_ = TRect{GetWidth() - 1, GetHeight() - 1, 0, 0};
  for (const auto& m : masks_) JoinBox(m->GetBox());
}

void CSprite::JoinBox(const TRect& mask_box) {
  box_.left = std::min(box_.left, mask_box.left);
  box_.top = std::min(box_.top, mask_box.top);
  box_.right = std::max(box_.right, mask_box.right);
  box_.bottom = std::max(box_.bottom, mask_box.bottom);
}

TRect CSprite::GetSubimageBounds(int32_t n) const {
  const TBitmap32* b = GetSubimage(n);
  return b ? b->GetAlphaBounds(0) : TRect{};
}

std::unique_ptr<platform::ImageBitmap> CSprite::MakeSubimageBitmap(int32_t n) const {
  const TBitmap32* b = GetSubimage(n);
  return b ? b->MakeBitmap() : nullptr;
}

std::unique_ptr<TBitmap32> CSprite::CopySubimage(int32_t n) const {
  const TBitmap32* b = GetSubimage(n);
  return b ? TBitmap32::CreateCopy(b) : nullptr;
}

// Remakes the whole set, so it can be called again at any time. Every slot is set to -1 before the
// first texture is made, which keeps textures_ as long as bitmaps_ and marks slots not yet filled.
void CSprite::MakeTextures() {
  FreeTextures();
  textures_.assign(bitmaps_.size(), -1);
  for (size_t i = 0; i < bitmaps_.size(); ++i) textures_[i] = ImageTextures().from_bitmap(bitmaps_[i].get());
}

void CSprite::FreeTextures() {
  for (int32_t& t : textures_) {
    if (t >= 0) ImageTextures().free(t);
    // Marking the slot as freed lets a second call pass over it instead of freeing the same id
    // twice.
    t = -1;
  }
}

int32_t CSprite::GetTexture(int32_t n) const {
  if (bitmaps_.empty()) return -1;
  const size_t i = static_cast<size_t>(Wrap(n));
  // A sprite read from game data has subimages before it has textures; the size test gives -1 in
  // that state.
  return i < textures_.size() ? textures_[i] : -1;
}

bool CSprite::LoadFromStream(CStream& stream) { return LoadRecord(stream); }
bool CSprite::LoadFromStream(CCompressedReader& stream) { return LoadRecord(stream); }

template <typename Reader>
bool CSprite::LoadRecord(Reader& stream) {
  // Clear also leaves default_masks_ false. The masks read below may come from any settings, so
  // the first AddFromBitmap afterwards rebuilds them all.
  Clear();
  if (stream.ReadInteger() != SPRITE_VERSION) return false;
  xorig_ = stream.ReadInteger();
  yorig_ = stream.ReadInteger();
  const int32_t count = stream.ReadInteger();
  // Every bitmap record has at least its version. A block read as it inflates cannot
  // tell what remains: a count beyond its data ends at the first record cut short.
  if constexpr (std::is_same_v<Reader, CStream>) CheckStoredCount(stream, count, 4);
  else if (count < 0) throw EStreamReadError("Stream read error");
  for (int32_t i = 0; i < count; ++i) {
    auto b = TBitmap32::Create();
    b->LoadFromStream(stream);  // another version leaves this subimage empty
    bitmaps_.push_back(std::move(b));
  }
  separate_ = stream.ReadBoolean();
  if (count >= 1) {
    // The record holds one mask per subimage or a single shared one, and none at all when there
    // are no subimages. Reading a wrong number would shift whatever follows in the stream.
    const int32_t mask_count = separate_ ? count : 1;
    for (int32_t i = 0; i < mask_count; ++i) {
      auto m = TMask::Create();
      m->LoadFromStream(stream);
      masks_.push_back(std::move(m));
    }
  }
  // The record carries no box for the whole sprite, so it is worked out from the masks just read.
  ComputeBoundingBox();
  return true;
}

bool CSprite::LoadFromFile(const std::string& file_name, int32_t count, bool remove_background,
                           bool smooth, int32_t xorig, int32_t yorig) {
  // A missing file leaves the sprite as it was, because nothing has been cleared yet.
  if (!platform::FileExists(file_name)) return false;
  const bool ok = IsGifName(file_name) ? LoadFromGIF(file_name, remove_background, smooth)
                                       : LoadFromStrip(file_name, count, remove_background, smooth);
  if (!ok) return false;
  // The origin must be set after loading, as both loaders call Clear, which resets it to 0, 0.
  SetOrigin(xorig, yorig);
  MakeTextures();
  DefaultMasks(false);
  return true;
}

bool CSprite::LoadFromGIF(const std::string& file_name, bool remove_background, bool smooth) {
  platform::Picture gif;
  if (!platform::LoadPictureFile(file_name, gif)) return false;
  // Cleared only once the picture has been decoded, so an unreadable GIF keeps the old subimages.
  Clear();
  const int32_t w = gif.width, h = gif.height;
  platform::ImageBitmap canvas;
  canvas.SetBitsPerPixel(32);
  // A side of 0 is raised to 1 so that the canvas has at least one pixel.
  if (!canvas.SetSize(std::max(w, 1), std::max(h, 1))) return false;
  const platform::ImageRect all{0, 0, canvas.Width(), canvas.Height()};
  canvas.FillRect(all, GIF_CANVAS_COLOUR);
  for (const platform::PictureFrame& frame : gif.frames) {
    platform::DrawFrame(canvas, frame);
    // Each subimage is a snapshot of the canvas as it stands. The load effects work on that copy,
    // so they do not leak into later frames drawn over the same canvas.
    auto image = TBitmap32::CreateFromBitmap(&canvas);
    ApplyLoadEffects(image.get(), remove_background, smooth);
    bitmaps_.push_back(std::move(image));
    // "Do not dispose": the next frame is drawn over this picture.
    if (frame.disposal != 1) canvas.FillRect(all, GIF_CANVAS_COLOUR);
  }
  return true;
}

bool CSprite::LoadFromStrip(const std::string& file_name, int32_t count, bool remove_background,
                            bool smooth) {
  Clear();
  TBitmap32 image;
  if (!image.LoadFromFile(file_name)) return false;
  // Zero and negative counts mean a single frame, which also keeps the division below from
  // dividing by zero.
  count = std::max(count, 1);
  // More frames than columns give frames without pixels, as many as the game asked for.
  // No picture is wider than the largest side, so a count beyond it is refused before
  // anything is allocated: a billion empty frames would not fit in memory.
  if (count > platform::kMaxImageSide) return false;
  // Integer division drops the columns left over at the right: a strip 100 wide with 3 frames
  // gives frames 33 wide starting at 0, 33 and 66, and column 99 is unused.
  const int32_t fw = image.GetWidth() / count, fh = image.GetHeight();
  for (int32_t i = 0; i < count; ++i) {
    auto frame = TBitmap32::CreateSize(fw, fh);
    frame->DrawPart(0, 0, &image, fw * i, 0, fw, fh, BM32_COPY);
    ApplyLoadEffects(frame.get(), remove_background, smooth);
    bitmaps_.push_back(std::move(frame));
  }
  return true;
}

// Reads the whole body before clearing, so a file that cannot be opened or inflated changes
// nothing. After that point a failure leaves an empty sprite. Unlike a game-data record, this form
// stores mask settings in place of finished masks.
bool CSprite::LoadFromSpriteFile(const std::string& file_name) {
  std::unique_ptr<CStream> body;
  try {
    body = ReadSavedResourceFile(file_name);
  } catch (const std::exception&) {
    return false;  // a block cut short or not inflating: the sprite is untouched
  }
  if (!body) return false;
  Clear();
  try {
    if (body->ReadInteger() != SPRITE_VERSION) return false;
    xorig_ = body->ReadInteger();
    yorig_ = body->ReadInteger();
    const int32_t count = body->ReadInteger();
    // Checked before the loop, so that a damaged count is refused before any subimage is created.
    CheckStoredCount(*body, count, 4);
    for (int32_t i = 0; i < count; ++i) {
      auto b = TBitmap32::Create();
      b->LoadFromStream(*body);
      BleedColors(b.get());
      bitmaps_.push_back(std::move(b));
    }
    const int32_t shape = body->ReadInteger();
    const int32_t tolerance = body->ReadInteger();
    const bool separate = body->ReadBoolean();
    const int32_t box_kind = body->ReadInteger();
    TRect manual;
    // The stored order is left, right, bottom, top, which differs from the member order of TRect;
    // these reads must stay in this sequence.
    manual.left = body->ReadInteger();
    manual.right = body->ReadInteger();
    manual.bottom = body->ReadInteger();
    manual.top = body->ReadInteger();
    MakeTextures();
    BuildMasks(separate, box_kind, manual, shape, tolerance);
    return true;
  } catch (const EStreamReadError&) {
    Clear();  // a damaged file leaves the sprite empty, as a bad version does
    return false;
  }
}

void CSprite::SetFromBitmap(const platform::ImageBitmap* bitmap, bool remove_background, bool smooth,
                            int32_t xorig, int32_t yorig) {
  Clear();
  // Has to follow Clear, which resets the origin.
  SetOrigin(xorig, yorig);
  auto image = TBitmap32::CreateFromBitmap(bitmap);
  ApplyLoadEffects(image.get(), remove_background, smooth);
  bitmaps_.push_back(std::move(image));
  MakeTextures();
  DefaultMasks(false);
}

void CSprite::AddFromBitmap(const platform::ImageBitmap* bitmap, bool remove_background, bool smooth) {
  auto image = TBitmap32::CreateFromBitmap(bitmap);
  ApplyLoadEffects(image.get(), remove_background, smooth);
  bitmaps_.push_back(std::move(image));
  // The image is already in the list here, so in an empty sprite GetWidth and GetHeight are its
  // own size and it sets the size for later ones. Otherwise it is scaled to the first subimage.
  bitmaps_.back()->Resample(GetWidth(), GetHeight(), 1);
  // Only the new subimage gets its texture and joins the masks, as rebuilding them all
  // would make them: adding subimages one by one stays linear.
  const TBitmap32* added = bitmaps_.back().get();
  // True when every earlier subimage has its slot in textures_. If textures were never made, as
  // after reading game data, the whole set is made instead.
  if (textures_.size() + 1 == bitmaps_.size()) {
    textures_.push_back(ImageTextures().from_bitmap(added));
  } else {
    MakeTextures();
  }
  // Extending is valid only while the masks are the default ones and complete: one short of the
  // bitmaps when separate, exactly one when shared. Any other state, such as masks with a custom
  // shape, is replaced by a full default set.
  const bool extendable = default_masks_ && (separate_ ? masks_.size() + 1 == bitmaps_.size() : masks_.size() == 1);
  if (!extendable) {
    DefaultMasks(separate_);
    return;
  }
  if (separate_) {
    // The box of the masks before takes in the new one's, as going over them all would.
    masks_.push_back(TMask::CreateFromBitmap(added, MASK_BOX_AUTOMATIC, TRect{}, MASK_PRECISE, 0));
    JoinBox(masks_.back()->GetBox());
    return;
  }
  masks_[0]->AddBitmap(added, MASK_BOX_AUTOMATIC, TRect{}, MASK_PRECISE, 0);
  ComputeBoundingBox();
}

// Appends copies of the other sprite's subimages, scaled to this sprite's size, then rebuilds all
// textures and masks. Masks built with other settings become default ones; only the choice between
// separate and shared is kept.
void CSprite::Merge(const CSprite& other) {
  // The size is taken before anything is appended, so merging into an empty sprite
  // makes every merged subimage 1 x 1.
  const int32_t w = GetWidth(), h = GetHeight();
  // Fixing the count stops a self-merge from chasing its own growing list: 3 subimages become 6.
  // Access by index also stays valid when push_back reallocates the vector.
  const size_t n = other.bitmaps_.size();  // other may be this sprite
  for (size_t i = 0; i < n; ++i) {
    auto copy = TBitmap32::CreateCopy(other.bitmaps_[i].get());
    copy->Resample(w, h, 1);
    bitmaps_.push_back(std::move(copy));
  }
  MakeTextures();
  DefaultMasks(separate_);
}

// The other sprite's subimages are reused in turn when there are fewer of them: 5 subimages
// against 2 use 0, 1, 0, 1, 0. With none in the other sprite nothing changes.
void CSprite::SetAlphaFromSprite(const CSprite& other) {
  if (other.bitmaps_.empty()) return;
  const int32_t oc = other.GetCount();
  for (size_t i = 0; i < bitmaps_.size(); ++i)
    SetAlphaFromIntensity(bitmaps_[i].get(), other.bitmaps_[i % static_cast<size_t>(oc)].get());
  // Clearing the flag makes a later AddFromBitmap rebuild the masks instead of adding to outdated
  // ones.
  default_masks_ = false;  // the masks keep the old alphas
  MakeTextures();
}

void CSprite::Draw(int32_t n, double x, double y) const {
  if (bitmaps_.empty()) return;
  ImageTextures().draw(GetTexture(n), x - xorig_, y - yorig_);
}

void CSprite::DrawExt(int32_t n, int32_t colour, double x, double y, double xscale, double yscale,
                      double angle, double alpha) const {
  if (bitmaps_.empty()) return;
  // The texture calls take radians, so the angle is converted here: 90 degrees becomes about
  // 1.571.
  ImageTextures().draw_ext(GetTexture(n), colour, xorig_, yorig_, x, y, xscale, yscale, angle * DEGREES, alpha);
}

void CSprite::DrawStretched(int32_t n, int32_t colour, double x, double y, double w, double h,
                            double alpha) const {
  // Subimages can be 0 wide, for instance from a strip with more frames than columns, and the size
  // is a divisor below.
  if (bitmaps_.empty() || w <= 0 || h <= 0 || GetWidth() <= 0 || GetHeight() <= 0) return;
  // The size is turned into a scale, so 64 x 16 on a 32 x 32 sprite gives 2 and 0.5. The origin is
  // passed as 0, 0, so the sprite's own origin does not shift the result.
  ImageTextures().draw_ext(GetTexture(n), colour, 0, 0, x, y, w / GetWidth(), h / GetHeight(), 0, alpha);
}

void CSprite::DrawPart(int32_t n, int32_t colour, double left, double top, double width, double height,
                       double x, double y, double xscale, double yscale, double alpha) const {
  if (bitmaps_.empty()) return;
  ImageTextures().draw_part(GetTexture(n), colour, left, top, width, height, x, y, xscale, yscale, 0, alpha);
}

void CSprite::DrawGeneral(int32_t n, int32_t colour1, double left, double top, double width,
                          double height, double x, double y, double xscale, double yscale,
                          double angle, int32_t colour2, int32_t colour3, int32_t colour4,
                          double alpha) const {
  if (bitmaps_.empty()) return;
  // The argument order differs from this method's own: colour2 moves up beside colour1, while
  // colour3 and colour4 follow the angle. The colours share one type, so a swap would compile
  // unnoticed.
  ImageTextures().draw_general(GetTexture(n), colour1, colour2, left, top, width, height, x, y, xscale, yscale,
                               angle * DEGREES, colour3, colour4, alpha);
}

void CSprite::DrawTiled(int32_t n, bool htiled, bool vtiled, double x, double y, double xscale,
                        double yscale, double area_left, double area_top, double area_width,
                        double area_height, int32_t colour, double alpha) const {
  if (bitmaps_.empty()) return;
  ImageTextures().draw_tiled(GetTexture(n), htiled, vtiled, xorig_, yorig_, x, y, xscale, yscale, area_left,
                             area_top, area_width, area_height, colour, alpha);
}

const TMask* CSprite::MaskFor(int32_t n) const {
  // Must come before Wrap, which divides by the subimage count.
  if (bitmaps_.empty()) return nullptr;
  return GetMask(separate_ ? Wrap(n) : 0);
}

// TMask::ContainsPoint ignores the box, so the mask grid alone decides. The angle stays in degrees
// here and in the other mask tests, as the mask code converts it itself.
bool CSprite::MaskContainsPoint(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale,
                                double yscale, double angle, int32_t px, int32_t py) const {
  const TMask* m = MaskFor(n);
  return m && m->ContainsPoint(box, Placement(x, y, xscale, yscale, angle), px, py);
}

// Only pixels inside both box and rect are tried, so a box smaller than the drawn sprite would
// miss hits.
bool CSprite::MaskOverlapsRectangle(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale,
                                    double yscale, double angle, const RBox& rect) const {
  const TMask* m = MaskFor(n);
  return m && m->OverlapsRectangle(box, Placement(x, y, xscale, yscale, angle), rect);
}

// Tests pixels inside the ellipse that fits rect. For a rect from 0 to 10 on both axes the centre
// and radii are 5, so corner (0, 0) gives 1 + 1 = 2, above 1, and is passed over.
bool CSprite::MaskOverlapsEllipse(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale,
                                  double yscale, double angle, const RBox& rect) const {
  const TMask* m = MaskFor(n);
  return m && m->OverlapsEllipse(box, Placement(x, y, xscale, yscale, angle), rect);
}

bool CSprite::MaskOverlapsLine(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale,
                               double yscale, double angle, int32_t x1, int32_t y1, int32_t x2,
                               int32_t y2) const {
  const TMask* m = MaskFor(n);
  return m && m->OverlapsLine(box, Placement(x, y, xscale, yscale, angle), x1, y1, x2, y2);
}

bool CSprite::MasksOverlap(int32_t n, const RBox& box, int32_t x, int32_t y, double xscale,
                           double yscale, double angle, const CInstanceSprite& other, int32_t n2,
                           const RBox& box2, int32_t x2, int32_t y2, double xscale2, double yscale2,
                           double angle2) const {
  // The cast is needed to reach the other sprite's mask and origin, which CInstanceSprite does not
  // offer as such; another kind of sprite never overlaps.
  const auto* sprite2 = dynamic_cast<const CSprite*>(&other);
  if (sprite2 == nullptr) return false;
  const TMask* m1 = MaskFor(n);
  const TMask* m2 = sprite2->MaskFor(n2);
  if (!m1 || !m2) return false;
  // Each placement is built by its own sprite, so that each mask is mapped with its own origin.
  return m1->OverlapsMask(box, Placement(x, y, xscale, yscale, angle), *m2, box2,
                          sprite2->Placement(x2, y2, xscale2, yscale2, angle2));
}

}  // namespace qv
