// JPEG files through libjpeg (the IJG interface); its errors come back by longjmp into
// one C-style function that owns nothing with a destructor.
#include <cstdio>
#include <csetjmp>

#include <jpeglib.h>

#include "platform/image/Picture.h"

namespace platform {

namespace {

// The base must stay the first member: libjpeg stores a pointer to it, and ErrorExit casts that
// pointer back to the whole struct.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg requires that this handler never returns to it.
void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(err->jump, 1);
}
// Replaces the default, which prints to stderr. Warnings do not reach ErrorExit, so slightly
// damaged data can still decode.
void OutputMessage(j_common_ptr) {}

bool Decode(jpeg_decompress_struct* cinfo, ErrorManager* err, const uint8_t* data, size_t size,
            ImageBitmap* image, std::vector<uint8_t>* row) {
  // Must come before the first libjpeg call, since even creating the decompressor can fail through
  // ErrorExit.
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  // libjpeg turns YCCK into CMYK but not CMYK into RGB, so the last step for four-channel pictures
  // is done by hand below.
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  // Checked from the header alone, before jpeg_start_decompress allocates its working buffers.
  if (!ImageSizeAllowed(cinfo->image_width, cinfo->image_height)) return false;
  // A progressive picture keeps coefficients for the whole image; bound that too.
  cinfo->mem->max_memory_to_use = 512L << 20;
  jpeg_start_decompress(cinfo);
  const int32_t w = static_cast<int32_t>(cinfo->output_width), h = static_cast<int32_t>(cinfo->output_height);
  if (cinfo->output_components != (cmyk ? 4 : 3) || !image->SetSize(w, h)) return false;
  row->resize(static_cast<size_t>(w) * static_cast<size_t>(cinfo->output_components));
  while (cinfo->output_scanline < cinfo->output_height) {
    const int32_t y = static_cast<int32_t>(cinfo->output_scanline);
    JSAMPROW rows[1] = {row->data()};
    if (jpeg_read_scanlines(cinfo, rows, 1) != 1) return false;
    uint32_t* d = image->Scanline(y);
    const uint8_t* s = row->data();
    for (int32_t x = 0; x < w; ++x) {
      uint32_t r, g, b;
      if (cmyk) {
        // Stored inverted by the programs that write CMYK JPEGs.
        const uint32_t k = s[4 * x + 3];
        // With inverted values, k = 255 means no black ink and k = 0 gives black. A sample of 200
        // with k = 128 becomes 25600 / 255 = 100.
        r = s[4 * x] * k / 255;
        g = s[4 * x + 1] * k / 255;
        b = s[4 * x + 2] * k / 255;
      } else {
        r = s[3 * x];
        g = s[3 * x + 1];
        b = s[3 * x + 2];
      }
      d[x] = (r << 16) | (g << 8) | b;
    }
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

bool DecodeJPEG(const uint8_t* data, size_t size, Picture& out) {
  out = Picture{};
  if (data == nullptr || size < 3) return false;
  // Zeroed so that the destroy call below finds a null memory manager, and does nothing, if
  // creation failed early.
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = ErrorExit;
  err.base.output_message = OutputMessage;
  // The frame and row live here, outside the function that longjmp returns to, so their
  // destructors run normally after an error.
  PictureFrame frame;
  std::vector<uint8_t> row;
  const bool ok = Decode(&cinfo, &err, data, size, &frame.image, &row);
  // Runs on success and failure alike, as Decode returns early without releasing anything.
  jpeg_destroy_decompress(&cinfo);
  if (!ok) return false;
  frame.image.SetBitsPerPixel(24);
  out.width = frame.image.Width();
  out.height = frame.image.Height();
  out.frames.push_back(std::move(frame));
  return true;
}

}  // namespace platform
