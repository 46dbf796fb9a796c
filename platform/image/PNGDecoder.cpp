// PNG files through libpng; its errors come back by longjmp into one C-style function
// that owns nothing with a destructor.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/image/Picture.h"

namespace platform {

namespace {

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (n > r->size - r->pos) png_error(png, "read past the end");
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
}

void Warning(png_structp, png_const_charp) {}
void Error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The decoding proper. `image` and `rows` belong to the caller so that a longjmp out of
// libpng leaves nothing undestroyed here.
bool Decode(png_structp png, png_infop info, MemoryReader* reader, ImageBitmap* image,
            std::vector<png_bytep>* rows, bool* alpha) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, reader, ReadFromMemory);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colourType, &interlace, nullptr, nullptr);
  if (!ImageSizeAllowed(w, h)) return false;
  // Deflate packs at most 1032 bytes into one, so a picture whose raw rows exceed that
  // bound of the file cannot be complete: refuse it before allocating its pixels.
  const uint64_t rawBytes = (static_cast<uint64_t>(png_get_rowbytes(png, info)) + 8) * h;
  if (rawBytes > 1032 * static_cast<uint64_t>(reader->size) + 1024) return false;
  *alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_strip_16(png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);  // no alpha: a fourth byte of 0
  if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) return false;
  if (!image->SetSize(static_cast<int32_t>(w), static_cast<int32_t>(h))) return false;
  rows->resize(h);
  for (png_uint_32 y = 0; y < h; ++y)
    (*rows)[y] = reinterpret_cast<png_bytep>(image->Scanline(static_cast<int32_t>(y)));
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool DecodePNG(const uint8_t* data, size_t size, Picture& out) {
  out = Picture{};
  if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Error, Warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  MemoryReader reader{data, size, 0};
  PictureFrame frame;
  std::vector<png_bytep> rows;
  bool alpha = false;
  const bool ok = Decode(png, info, &reader, &frame.image, &rows, &alpha);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return false;
  frame.has_alpha = alpha;
  frame.image.SetBitsPerPixel(alpha ? 32 : 24);
  out.width = frame.image.Width();
  out.height = frame.image.Height();
  out.frames.push_back(std::move(frame));
  return true;
}

}  // namespace platform
