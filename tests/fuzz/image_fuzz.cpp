// Every picture decoder and the bitmap's stored form on arbitrary bytes: each input must
// decode or be refused, never crash, hang or allocate without bound.
#include <cstdint>
#include <vector>

#include "tests/fuzz/Fuzz_Seams.h"
#include "platform/image/Picture.h"
#include "runner/support/BM32_Bitmap.h"
#include "runner/support/Support_Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Picture picture;
  // Drawing is tried on pictures of up to 2^20 pixels: a few bytes can name a logical
  // screen of 2^26, which is allowed but would only make the runs slow.
  if (platform::DecodePicture(data, size, "", picture) &&
      int64_t{picture.width} * picture.height <= (int64_t{1} << 20)) {
    // Draw every frame the way sprites are made from animations.
    platform::ImageBitmap canvas;
    if (canvas.SetSize(picture.width, picture.height))
      for (const platform::PictureFrame& frame : picture.frames) platform::DrawFrame(canvas, frame);
    qv::TBitmap32 bitmap;
    bitmap.AssignFromGraphic(&picture.frames.front(), picture.width, picture.height);
  }
  // Each decoder on its own, so that inputs without the matching signature reach past
  // the first checks too.
  platform::DecodeBMP(data, size, picture);
  platform::DecodePNG(data, size, picture);
  platform::DecodeJPEG(data, size, picture);
  platform::DecodeGIF(data, size, picture);
  platform::DecodeTGA(data, size, picture);
  platform::DecodePCX(data, size, picture);
  platform::DecodePSD(data, size, picture);
  platform::DecodeICO(data, size, picture);
  qv::TBitmap32 fromBmp;
  fromBmp.LoadFromBMPBytes(data, size);
  qv::CStream stream(std::vector<uint8_t>(data, data + size));
  qv::TBitmap32 stored;
  stored.LoadFromStream(stream);
  return 0;
}
