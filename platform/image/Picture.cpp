/*
 * Works out which decoder a picture needs, runs it and hands back either a complete Picture or an
 * empty one. LoadPictureFile reads the whole file into memory and passes it to DecodePicture with
 * its name; the bytes are asked for the format first, the extension second. Decoded frames are put
 * onto a canvas separately, by DrawFrame.
 */
#include "platform/image/Picture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace platform {

// Each test checks the size before it reads, so short input falls through to Unknown. Null is
// accepted because an empty vector's data() may give it.
PictureFormat FormatFromContent(const uint8_t* data, size_t size) {
  if (data == nullptr) return PictureFormat::Unknown;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return PictureFormat::BMP;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return PictureFormat::PNG;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return PictureFormat::JPEG;
  if (size >= 6 && std::memcmp(data, "GIF8", 4) == 0) return PictureFormat::GIF;
  return PictureFormat::Unknown;
}

PictureFormat FormatFromName(const std::string& file_name) {
  const size_t dot = file_name.find_last_of('.');
  // A separator after the last dot means that the dot belongs to a folder: "art.png/title" has no
  // extension.
  if (dot == std::string::npos || file_name.find_first_of("/\\", dot) != std::string::npos)
    return PictureFormat::Unknown;
  std::string ext = file_name.substr(dot + 1);
  // The unsigned char parameter matters: tolower is undefined for the negative values a plain char
  // may hold.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == "bmp" || ext == "dib") return PictureFormat::BMP;
  if (ext == "png") return PictureFormat::PNG;
  if (ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "jfif") return PictureFormat::JPEG;
  if (ext == "gif") return PictureFormat::GIF;
  if (ext == "tga" || ext == "vda" || ext == "icb" || ext == "vst") return PictureFormat::TGA;
  if (ext == "pcx" || ext == "pcc") return PictureFormat::PCX;
  if (ext == "psd" || ext == "pdd") return PictureFormat::PSD;
  if (ext == "ico") return PictureFormat::ICO;
  return PictureFormat::Unknown;
}

bool DecodePicture(const uint8_t* data, size_t size, const std::string& name_hint, Picture& out) {
  out = Picture{};
  PictureFormat format = FormatFromContent(data, size);
  if (format == PictureFormat::Unknown) format = FormatFromName(name_hint);
  bool ok = false;
  switch (format) {
    case PictureFormat::BMP: ok = DecodeBMP(data, size, out); break;
    case PictureFormat::PNG: ok = DecodePNG(data, size, out); break;
    case PictureFormat::JPEG: ok = DecodeJPEG(data, size, out); break;
    case PictureFormat::GIF: ok = DecodeGIF(data, size, out); break;
    case PictureFormat::TGA: ok = DecodeTGA(data, size, out); break;
    case PictureFormat::PCX: ok = DecodePCX(data, size, out); break;
    case PictureFormat::PSD: ok = DecodePSD(data, size, out); break;
    case PictureFormat::ICO: ok = DecodeICO(data, size, out); break;
    case PictureFormat::Unknown: break;
  }
  // A decoder may fail after filling part of the picture, so it is emptied again. Success without
  // a frame counts as failure, which lets callers use frames[0].
  if (!ok || out.frames.empty()) {
    out = Picture{};
    return false;
  }
  // Set only after decoding, since decoders such as DecodePSD start by resetting the whole
  // picture.
  out.format = format;
  return true;
}

bool LoadPictureFile(const std::string& file_name, Picture& out) {
  out = Picture{};
  std::error_code ec;
  // The error_code overload reports trouble as false instead of throwing. Folders are turned away
  // here, because fopen can succeed on one.
  if (!std::filesystem::is_regular_file(file_name, ec)) return false;
  std::FILE* f = std::fopen(file_name.c_str(), "rb");
  if (f == nullptr) return false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  // fread gives 0 both at the end and on an error; ferror tells them apart and must be asked
  // before fclose.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return false;
  return DecodePicture(bytes.data(), bytes.size(), file_name, out);
}

void DrawFrame(ImageBitmap& canvas, const PictureFrame& frame) {
  const ImageBitmap& img = frame.image;
  // The sums are 64-bit so that a large offset plus the size cannot overflow. With left -3, width
  // 10 and a canvas 5 wide, x runs from 0 to 4 and reads source columns 3 to 7; a frame wholly
  // outside leaves the loops empty.
  const int64_t x0 = std::max<int64_t>(frame.left, 0), y0 = std::max<int64_t>(frame.top, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{frame.left} + img.Width(), canvas.Width());
  const int64_t y1 = std::min<int64_t>(int64_t{frame.top} + img.Height(), canvas.Height());
  for (int64_t y = y0; y < y1; ++y) {
    const uint32_t* s = img.Scanline(static_cast<int32_t>(y - frame.top));
    uint32_t* d = canvas.Scanline(static_cast<int32_t>(y));
    for (int64_t x = x0; x < x1; ++x) {
      const uint32_t w = s[x - frame.left];
      if (frame.has_alpha)
        d[x] = w;
      else if (!frame.transparent || (w >> 24) != 0)
        d[x] = w & 0x00FFFFFFu;
    }
  }
}

}  // namespace platform
