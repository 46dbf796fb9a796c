/*
 * Turns the first frame of a picture file into 32-bit pixel words, settles their alpha, and stores
 * such images as bitmap records. Loading and writing meet only in ImageSource: one fills it, the
 * other turns its words into bytes, and Part cuts a smaller ImageSource out of a larger one.
 */
#include "tools/qvpack/ImageSource.h"

#include "platform/image/Picture.h"
#include "runner/support/Support_Stream.h"
#include "tools/qvpack/SourceFile.h"

namespace qvpack {

ImageSource ImageSource::Part(int32_t x, int32_t y, int32_t w, int32_t h) const {
  ImageSource part;
  part.width = w;
  part.height = h;
  part.pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int32_t row = y; row < y + h; ++row)
    for (int32_t column = x; column < x + w; ++column) part.pixels.push_back(At(column, row));
  return part;
}

bool LoadImageSource(const std::string& folder, const std::string& name, bool transparent, ImageSource& image,
                     std::string& error) {
  const std::string path = folder + "/" + name;
  platform::Picture picture;
  if (!platform::LoadPictureFile(path, picture) || picture.frames.empty()) {
    const std::string why = MissingOrUnreadable(path);
    error = name + ": " + (why == "cannot be read" ? "not an image that can be read" : why);
    return false;
  }
  const platform::PictureFrame& frame = picture.frames.front();
  const platform::ImageBitmap& bitmap = frame.image;
  if (bitmap.Empty()) {
    error = name + ": the image is empty";
    return false;
  }
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  image.pixels.assign(bitmap.Pixels(),
                      bitmap.Pixels() + static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  bool any_alpha = false;
  for (uint32_t& word : image.pixels) {
    // Without an alpha channel the top byte means nothing, so it is cleared first; stray bits
    // there would stop the opaque fill below.
    if (!frame.has_alpha) word &= 0x00FFFFFFu;
    any_alpha = any_alpha || (word >> 24) != 0;
  }
  if (!any_alpha)
    for (uint32_t& word : image.pixels) word |= 0xFF000000u;
  // Runs after the opaque fill, which would make the keyed pixels opaque again. Only colour is
  // compared: with key 0x00FF00, both 0xFF00FF00 and 0x8000FF00 become 0x0000FF00.
  if (transparent) {
    const uint32_t key = image.At(0, image.height - 1) & 0x00FFFFFFu;
    for (uint32_t& word : image.pixels)
      if ((word & 0x00FFFFFFu) == key) word &= 0x00FFFFFFu;
  }
  return true;
}

void WriteBitmapRecord(qv::CStream& stream, const ImageSource& image) {
  stream.WriteInteger(800);
  stream.WriteInteger(image.width);
  stream.WriteInteger(image.height);
  if (image.width < 1 || image.height < 1) return;
  std::vector<uint8_t> bytes;
  bytes.reserve(image.pixels.size() * 4);
  // Lowest byte first: 0xFF112233 goes out as 33 22 11 FF.
  for (uint32_t word : image.pixels)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
  stream.WriteStream(bytes);
}

}  // namespace qvpack
