// Decoding picture files (BMP, PNG, JPEG, GIF, TGA, PCX, PSD, icons) into platform
// bitmaps.
//
// The decoder is chosen by the file's content (its signature); the name's extension
// decides only when the content has none of the four signatures (TGA, PCX, PSD and icon
// files are told by their names). Every size read from a file is checked against
// ImageSizeAllowed and against the bytes present before anything is allocated; damaged
// input gives false, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/ImageBitmap.h"

namespace platform {

enum class PictureFormat { Unknown, BMP, PNG, JPEG, GIF, TGA, PCX, PSD, ICO };

// One decoded image: a single picture, or one frame of an animation.
struct PictureFrame {
  ImageBitmap image;        // the frame's own pixels (32-bit words)
  int32_t left = 0;         // where the frame sits in the picture
  int32_t top = 0;
  // The picture carries its own alpha: drawing copies its words, alpha included.
  bool has_alpha = false;
  // Pixels whose fourth byte is 0 are not drawn (a GIF's transparent colour). Without
  // alpha and transparency every pixel is drawn with a fourth byte of 0.
  bool transparent = false;
  int32_t disposal = 0;     // GIF disposal method (0 none given, 1 keep, 2 background, 3 previous)
  int32_t delay = 0;        // GIF delay in hundredths of a second
};

struct Picture {
  PictureFormat format = PictureFormat::Unknown;
  int32_t width = 0;   // the picture's (for GIF: the logical screen's) size
  int32_t height = 0;
  std::vector<PictureFrame> frames;  // at least one after a successful decode
};

PictureFormat FormatFromContent(const uint8_t* data, size_t size);
PictureFormat FormatFromName(const std::string& file_name);  // by extension, case ignored

// Decodes a picture in memory; the name only breaks the tie when the content has no
// known signature. False (picture empty) on any failure.
bool DecodePicture(const uint8_t* data, size_t size, const std::string& name_hint, Picture& out);
// Reads and decodes a file. False when it cannot be read or decoded.
bool LoadPictureFile(const std::string& file_name, Picture& out);

// The format decoders; each gives a picture with one frame, GIF one frame per image.
bool DecodeBMP(const uint8_t* data, size_t size, Picture& out);
bool DecodePNG(const uint8_t* data, size_t size, Picture& out);
bool DecodeJPEG(const uint8_t* data, size_t size, Picture& out);
bool DecodeGIF(const uint8_t* data, size_t size, Picture& out);
bool DecodeTGA(const uint8_t* data, size_t size, Picture& out);
bool DecodePCX(const uint8_t* data, size_t size, Picture& out);
bool DecodePSD(const uint8_t* data, size_t size, Picture& out);
bool DecodeICO(const uint8_t* data, size_t size, Picture& out);

// Draws a frame onto a canvas at the frame's position, clipped: words with alpha are
// copied as they are; otherwise the colour is written with a fourth byte of 0, skipping
// transparent pixels.
void DrawFrame(ImageBitmap& canvas, const PictureFrame& frame);

}  // namespace platform
