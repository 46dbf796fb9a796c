#include "runner/support/Support_Stream.h"

#include <array>

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qv {

namespace {

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
double GetReal(const uint8_t* raw) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | raw[i];
  double value;
  std::memcpy(&value, &bits, 8);
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The two step values of the extension scrambling; false when a position would fall
// outside 1..254.
bool ExtensionSteps(int32_t seed, int64_t& multiplier, int64_t& addend) {
  using namespace ExtensionScramble;
  multiplier = static_cast<int64_t>(seed % Divisor) + Offset;
  if (multiplier < 0) multiplier += 256;
  addend = static_cast<int64_t>(seed / Divisor);
  if (addend < 0) addend += 256;
  // The multiplier is 0 or more, so p * multiplier + addend grows with p: the positions
  // are all in range exactly when the first pass's is, which is not for a large negative
  // seed, whose addend stays negative after the raise.
  return multiplier >= 0 && multiplier + addend >= 0;
}

bool ApplyExtensionTable(std::vector<uint8_t>& data, int64_t first, int64_t count,
                         const std::array<uint8_t, 256>& table) {
  const int64_t size = static_cast<int64_t>(data.size());
  if (first < 0) first = 0;
  if (first >= size) return true;
  int64_t last = count <= 0 ? size : std::min(size, first + count);
  uint8_t* p = data.data();
  for (int64_t i = first; i < last; ++i) p[i] = table[p[i]];
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// BMP header check

bool RBitmapFile::Check(const uint8_t* data, size_t size, int32_t& width, int32_t& height,
                        int32_t& bits_per_pixel) {
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t offset = Get32(data + 10);
  const uint32_t header = Get32(data + 14);
  int64_t w = 0, h = 0;
  uint32_t planes = 0, bpp = 0, compression = 0;
  if (header == 12) {
    w = Get16(data + 18);
    h = Get16(data + 20);
    planes = Get16(data + 22);
    bpp = Get16(data + 24);
  } else if (header >= 40 && 14 + static_cast<uint64_t>(header) <= size) {
    w = static_cast<int32_t>(Get32(data + 18));
    h = static_cast<int32_t>(Get32(data + 22));
    planes = Get16(data + 26);
    bpp = Get16(data + 28);
    compression = Get32(data + 30);
  } else {
    return false;
  }
  if (planes != 1 || w <= 0 || h == 0) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // Uncompressed, bit fields (with or without an alpha field) for 16 and 32 bits, or
  // run-length coded 8 and 4 bits, whose rows are stored bottom-up only.
  const bool run_length = (compression == 1 && bpp == 8) || (compression == 2 && bpp == 4);
  const bool bit_fields = (compression == 3 || compression == 6) && (bpp == 16 || bpp == 32);
  if (!(compression == 0 || run_length || bit_fields)) return false;
  if (h < 0) {
    if (run_length) return false;
    h = -h;
  }
  if (offset >= size) return false;
  // Rows of a fixed size must all be in the file; runs cut short end the picture early.
  const uint64_t stride = ((static_cast<uint64_t>(w) * bpp + 31) / 32) * 4;
  if (!run_length && stride * static_cast<uint64_t>(h) > size - offset) return false;
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  bits_per_pixel = static_cast<int32_t>(bpp);
  return true;
}

// ---------------------------------------------------------------------------------------
// The memory stream

void CStream::Clear() {
  data_.clear();
  pos_ = 0;
  released_ = 0;
}

bool CStream::LoadFromFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  // One buffer of the file's size, where the size can be known.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    if (size > 0) bytes.reserve(static_cast<size_t>(size));
  }
  std::rewind(f);
  uint8_t buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return false;
  data_ = std::move(bytes);
  pos_ = 0;
  return true;
}

bool CStream::SaveToFile(const std::string& path) const {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = data_.empty() || std::fwrite(data_.data(), 1, data_.size(), f) == data_.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

void CStream::Need(int64_t n) const {
  if (n < 0 || n > Remaining() || pos_ < released_) throw EStreamReadError("Stream read error");
}

void CStream::ReleaseBeforePosition() {
  const int64_t end = std::min(pos_, Size());
  if (end <= released_) return;
  // Only whole pages inside the buffer: the allocator's own bytes around it stay.
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t base = reinterpret_cast<uintptr_t>(data_.data());
  const uintptr_t from = (base + static_cast<uintptr_t>(released_) + page - 1) & ~(page - 1);
  const uintptr_t to = (base + static_cast<uintptr_t>(end)) & ~(page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  released_ = end;
}

void CStream::ReadBytes(void* destination, int64_t n) {
  Need(n);
  if (n > 0) std::memcpy(destination, data_.data() + pos_, static_cast<size_t>(n));
  pos_ += n;
}

void CStream::Skip(int64_t n) {
  Need(n);
  pos_ += n;
}

void CStream::WriteBytes(const void* source, int64_t n) {
  if (n <= 0) return;
  const size_t end = static_cast<size_t>(pos_ + n);
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + pos_, source, static_cast<size_t>(n));
  pos_ += n;
}

// ---------------------------------------------------------------------------------------
// Records

int32_t CStream::ReadInteger() {
  Need(4);
  const int32_t value = static_cast<int32_t>(Get32(data_.data() + pos_));
  pos_ += 4;
  return value;
}

double CStream::ReadReal() {
  uint8_t raw[8];
  ReadBytes(raw, 8);
  return GetReal(raw);
}

std::string CStream::ReadString() {
  const int32_t n = ReadInteger();
  if (n <= 0) return {};
  Need(n);
  std::string text(reinterpret_cast<const char*>(data_.data() + pos_), static_cast<size_t>(n));
  pos_ += n;
  return text;
}

bool CStream::ReadBoolean() { return ReadInteger() > 0; }

void CStream::WriteInteger(int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t raw[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  WriteBytes(raw, 4);
}

void CStream::WriteReal(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  uint8_t raw[8];
  for (int i = 0; i < 8; ++i) raw[i] = static_cast<uint8_t>(bits >> (8 * i));
  WriteBytes(raw, 8);
}

void CStream::WriteString(const std::string& value) {
  WriteInteger(static_cast<int32_t>(value.size()));
  WriteBytes(value.data(), static_cast<int64_t>(value.size()));
}

void CStream::WriteBoolean(bool value) { WriteInteger(value ? 1 : 0); }

// ---------------------------------------------------------------------------------------
// Blocks

std::vector<uint8_t> CStream::TakeBytes(int64_t n) {
  if (n < 0) throw EStreamReadError("Stream read error");
  Need(n);
  std::vector<uint8_t> bytes = std::move(data_);
  bytes.erase(bytes.begin(), bytes.begin() + pos_);
  bytes.resize(static_cast<size_t>(n));
  data_.clear();
  pos_ = 0;
  return bytes;
}

std::unique_ptr<CStream> CStream::ReadStream() {
  if (release_as_read_) ReleaseBeforePosition();
  const int32_t n = ReadInteger();
  auto block = std::make_unique<CStream>();
  if (n <= 0) return block;
  Need(n);
  block->data_.assign(data_.begin() + pos_, data_.begin() + pos_ + n);
  pos_ += n;
  return block;
}

std::unique_ptr<CStream> CStream::ReadCompressedStream() {
  CCompressedReader reader(*this);
  auto block = std::make_unique<CStream>(reader.ReadToEnd());
  reader.Finish();
  return block;
}

// ---------------------------------------------------------------------------------------
// Compressed blocks read record by record

// zlib checks the data against the Adler-32 trailer itself, a byte at a time; the reader
// turns that off (inflateValidate) and checks with Adler32, several times faster, over
// what each inflate produces (zlib's check was a fifth of the cost of inflating a
// sprite's pixels and mask).
struct CCompressedReader::Zlib {
  z_stream z{};
  bool started = false;
  uint32_t adler = 1;  // of the bytes inflated so far
};

CCompressedReader::CCompressedReader(CStream& source) : z_(std::make_unique<Zlib>()) {
  if (source.release_as_read_) source.ReleaseBeforePosition();
  const int32_t n = source.ReadInteger();
  if (n <= 0) {
    ended_ = true;
    return;
  }
  source.Need(n);
  if (inflateInit(&z_->z) != Z_OK) throw EDecompressionError("zlib: cannot start inflating");
  z_->started = true;
  inflateValidate(&z_->z, 0);
  z_->z.next_in = const_cast<Bytef*>(source.data_.data() + source.pos_);
  z_->z.avail_in = static_cast<uInt>(n);
  source.pos_ += n;
}

CCompressedReader::~CCompressedReader() {
  if (z_->started) inflateEnd(&z_->z);
}

int64_t CCompressedReader::Inflate(uint8_t* destination, int64_t n) {
  int64_t done = 0;
  while (done < n && !ended_) {
    if (produced_ >= CStream::MaxInflatedSize)
      throw EDecompressionError("zlib: block inflates beyond the stream limit");
    const int64_t room = std::min<int64_t>({n - done, CStream::MaxInflatedSize - produced_, 1 << 30});
    z_->z.next_out = destination + done;
    z_->z.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&z_->z, Z_NO_FLUSH);
    const int64_t got = room - static_cast<int64_t>(z_->z.avail_out);
    z_->adler = Adler32(z_->adler, destination + done, static_cast<size_t>(got));
    done += got;
    produced_ += got;
    if (rc == Z_STREAM_END) {
      // The stream ends with the trailer, the Adler-32 of the data (big-endian), which
      // inflate reads last; it leaves next_in just past it.
      const uint8_t* t = z_->z.next_in - 4;
      const uint32_t stored = uint32_t{t[0]} << 24 | uint32_t{t[1]} << 16 | uint32_t{t[2]} << 8 | t[3];
      if (stored != z_->adler) throw EDecompressionError("zlib: data error");
      ended_ = true;
    } else if (rc == Z_BUF_ERROR && z_->z.avail_out > 0) {
      throw EDecompressionError("zlib: data error");  // the input ran out before the end
    } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
      throw EDecompressionError("zlib: data error");
    }
  }
  return done;
}

void CCompressedReader::ReadBytes(void* destination, int64_t n) {
  if (n < 0) throw EStreamReadError("Stream read error");
  if (Inflate(static_cast<uint8_t*>(destination), n) < n) throw EStreamReadError("Stream read error");
}

int32_t CCompressedReader::ReadInteger() {
  uint8_t raw[4];
  ReadBytes(raw, 4);
  return static_cast<int32_t>(Get32(raw));
}

double CCompressedReader::ReadReal() {
  uint8_t raw[8];
  ReadBytes(raw, 8);
  return GetReal(raw);
}

std::string CCompressedReader::ReadString() {
  std::unique_ptr<CStream> text = ReadStream();
  return std::string(text->data_.begin(), text->data_.end());
}

bool CCompressedReader::ReadBoolean() { return ReadInteger() > 0; }

template <typename Word>
void CCompressedReader::ReadGrowing(std::vector<Word>& out, int64_t n) {
  // Sized from the length when the compressed bytes left can plausibly hold it (four
  // times their size, which real data rarely passes); beyond that the buffer grows
  // with what inflates, so a damaged length costs no more memory than the data.
  constexpr int64_t kWord = sizeof(Word);
  const int64_t likely = static_cast<int64_t>(z_->z.avail_in) * 4 + 4096;
  int64_t have = 0;
  for (int64_t size = std::min<int64_t>(n, likely);; size = std::min<int64_t>(n, size * 2)) {
    const int64_t words = (size + kWord - 1) / kWord;
    out.reserve(static_cast<size_t>(words));  // exactly: the last size is n
    out.resize(static_cast<size_t>(words));
    have += Inflate(reinterpret_cast<uint8_t*>(out.data()) + have, size - have);
    if (have == n) break;
    if (have < size) throw EStreamReadError("Stream read error");
  }
}

std::unique_ptr<CStream> CCompressedReader::ReadStream() {
  const int32_t n = ReadInteger();
  auto block = std::make_unique<CStream>();
  if (n > 0) ReadGrowing(block->data_, n);
  return block;
}

std::vector<uint32_t> CCompressedReader::ReadWords(int64_t count) {
  std::vector<uint32_t> out;
  if (count < 0 || count > CStream::MaxInflatedSize / 4) throw EStreamReadError("Stream read error");
  if (count > 0) ReadGrowing(out, count * 4);
  return out;
}

void CCompressedReader::Skip(int64_t n) {
  if (n < 0) throw EStreamReadError("Stream read error");
  uint8_t scratch[4096];
  while (n > 0) {
    const int64_t part = std::min<int64_t>(n, sizeof scratch);
    ReadBytes(scratch, part);
    n -= part;
  }
}

std::vector<uint8_t> CCompressedReader::ReadToEnd() {
  std::vector<uint8_t> out;
  if (ended_) return out;
  // Grow with the data instead of trusting any size: start at a few times the input,
  // double as needed; the buffer is then fitted to what inflated.
  out.resize(static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(z_->z.avail_in) * 4 + 256,
                                                   CStream::MaxInflatedSize)));
  size_t have = 0;
  for (;;) {
    have += static_cast<size_t>(Inflate(out.data() + have, static_cast<int64_t>(out.size() - have)));
    if (ended_) break;
    out.resize(std::min<size_t>(out.size() * 2, static_cast<size_t>(CStream::MaxInflatedSize) + 1));
  }
  out.resize(have);
  if (out.capacity() - have > have / 4 + 4096) out.shrink_to_fit();
  return out;
}

void CCompressedReader::Finish() {
  uint8_t scratch[4096];
  while (!ended_) Inflate(scratch, sizeof scratch);
}

std::unique_ptr<RBitmapFile> CStream::ReadBitmap() {
  if (!ReadBoolean()) return nullptr;
  std::unique_ptr<CStream> block = ReadCompressedStream();
  auto bitmap = std::make_unique<RBitmapFile>();
  if (!RBitmapFile::Check(block->Memory(), block->data_.size(), bitmap->width, bitmap->height,
                          bitmap->bits_per_pixel))
    return nullptr;
  bitmap->bytes = std::move(block->data_);
  return bitmap;
}

void CStream::WriteStream(const std::vector<uint8_t>& bytes) {
  WriteInteger(static_cast<int32_t>(bytes.size()));
  WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void CStream::WriteCompressedStream(const std::vector<uint8_t>& bytes) {
  uLongf packed_size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, bytes.data(), static_cast<uLong>(bytes.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    throw EDecompressionError("zlib: cannot compress");
  packed.resize(packed_size);
  WriteStream(packed);
}

void CStream::WriteBitmap(const std::vector<uint8_t>* bmp_file) {
  WriteBoolean(bmp_file != nullptr);
  if (bmp_file) WriteCompressedStream(*bmp_file);
}

// ---------------------------------------------------------------------------------------
// Hexadecimal text

std::string CStream::ToHexString() const {
  static const char digits[] = "0123456789ABCDEF";
  std::string text(data_.size() * 2, '0');
  for (size_t i = 0; i < data_.size(); ++i) {
    text[2 * i] = digits[data_[i] >> 4];
    text[2 * i + 1] = digits[data_[i] & 15];
  }
  return text;
}

void CStream::FromHexString(const std::string& text) {
  Clear();
  data_.reserve(text.size() / 2);
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = HexDigit(text[i]);
    const int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) {
      pos_ = static_cast<int64_t>(data_.size());
      throw EConvertError("'" + text.substr(i, 2) + "' is not a valid hexadecimal value");
    }
    data_.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  pos_ = 0;
}

// ---------------------------------------------------------------------------------------
// Extension-package scrambling

bool ExtensionScramble::SeedIsValid(int32_t seed) {
  int64_t multiplier, addend;
  return ExtensionSteps(seed, multiplier, addend);
}

bool BuildExtensionScrambleTable(int32_t seed, std::array<uint8_t, 256>& table) {
  int64_t multiplier, addend;
  if (!ExtensionSteps(seed, multiplier, addend)) return false;
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  for (int64_t p = 1; p <= ExtensionScramble::Passes; ++p) {
    const int64_t j = (p * multiplier + addend) % ExtensionScramble::Modulus + 1;
    std::swap(table[j], table[j + 1]);
  }
  return true;
}

bool BuildExtensionUnscrambleTable(int32_t seed, std::array<uint8_t, 256>& table) {
  std::array<uint8_t, 256> forward;
  if (!BuildExtensionScrambleTable(seed, forward)) return false;
  table[0] = 0;
  for (int i = 1; i < 256; ++i) table[forward[i]] = static_cast<uint8_t>(i);
  return true;
}

bool CStream::UnscrambleRange(int32_t seed, int64_t first, int64_t count) {
  std::array<uint8_t, 256> table;
  if (!BuildExtensionUnscrambleTable(seed, table)) return false;
  return ApplyExtensionTable(data_, first, count, table);
}

bool CStream::ScrambleRange(int32_t seed, int64_t first, int64_t count) {
  std::array<uint8_t, 256> table;
  if (!BuildExtensionScrambleTable(seed, table)) return false;
  return ApplyExtensionTable(data_, first, count, table);
}

// ---------------------------------------------------------------------------------------
// Game-data body scrambling

void UnscrambleGameBytes(uint8_t* b, int64_t length, const std::array<uint8_t, 256>& table) {
  if (length <= 0) return;
  // A damaged table need not be a permutation: the later entry wins, unmatched values 0.
  uint8_t inverse[256] = {};
  for (int i = 0; i < 256; ++i) inverse[table[i]] = static_cast<uint8_t>(i);
  auto substitute = [&](int64_t i) {  // needs b[i] and b[i-1] as stored
    return static_cast<uint8_t>(inverse[b[i]] - b[i - 1] - static_cast<uint8_t>(i));
  };
  auto swap_at = [&](int64_t i) {
    int64_t j = i - table[i & 255];
    if (j < 0) j = 0;
    const uint8_t t = b[i];
    b[i] = b[j];
    b[j] = t;
  };
  // The two passes (substitution from the end, then swaps from the end) are fused over
  // aligned blocks of 256 positions. A swap at i reaches at most 255 below i, and
  // position i is final once its own swap is done, so the swaps of m blocks are the
  // same permutation of the window of m + 1 blocks below them wherever the window lies
  // away from the start: it is computed once and applied as a gather. The window's top
  // block (the carry) was substituted and touched by the blocks above; its lower blocks
  // are substituted on the way in, while they still hold the stored bytes.
  const int64_t blocks = length / 256;
  const int64_t top = blocks > 0 ? (blocks - 1) * 256 : 1;
  for (int64_t i = length - 1; i >= std::max<int64_t>(top, 1); --i) b[i] = substitute(i);
  for (int64_t i = length - 1; i >= blocks * 256; --i) swap_at(i);
  int64_t carry = top;  // start of the carry block
  constexpr int MaxGroup = 8;
  uint8_t window[(MaxGroup + 1) * 256];
  std::vector<uint16_t> source;
  for (int m : {MaxGroup, 1}) {
    if (blocks < 2 || carry - m * 256 < 0) continue;
    const int size = (m + 1) * 256;
    source.resize(static_cast<size_t>(size));
    for (int x = 0; x < size; ++x) source[static_cast<size_t>(x)] = static_cast<uint16_t>(x);
    for (int i = size - 1; i >= 256; --i) std::swap(source[static_cast<size_t>(i)], source[static_cast<size_t>(i - table[i & 255])]);
    for (; carry - m * 256 >= 0; carry -= m * 256) {
      const int64_t w0 = carry - m * 256;
      uint8_t* low = b + w0;
      const int fresh = m * 256;
      for (int p = 0; p < fresh; ++p) window[p] = inverse[low[p]];
      const int first = w0 == 0 ? 1 : 0;  // the first byte is stored as it is
      if (first) window[0] = b[0];
      int p = first;
#if defined(__SSE2__)
      // Sixteen at a time past the first byte (the substitution needs no table there).
      for (; p < 16 * first; ++p)
        window[p] = static_cast<uint8_t>(window[p] - low[p - 1] - static_cast<uint8_t>(w0 + p));
      __m128i index = _mm_add_epi8(_mm_set1_epi8(static_cast<char>(w0 + p)),
                                   _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
      for (; p + 16 <= fresh; p += 16) {
        __m128i* at = reinterpret_cast<__m128i*>(window + p);
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low + p - 1));
        _mm_storeu_si128(at, _mm_sub_epi8(_mm_sub_epi8(_mm_loadu_si128(at), before), index));
        index = _mm_add_epi8(index, _mm_set1_epi8(16));
      }
#endif
      for (; p < fresh; ++p)
        window[p] = static_cast<uint8_t>(window[p] - low[p - 1] - static_cast<uint8_t>(w0 + p));
      std::memcpy(window + fresh, b + carry, 256);
      const uint16_t* src = source.data();
      for (int x = 0; x < size; ++x) low[x] = window[src[x]];
    }
  }
  // The first block: its swaps are cut at position 0. (With two blocks or more the
  // groups have brought the carry down to it.)
  if (blocks >= 1)
    for (int64_t i = 255; i >= 0; --i) swap_at(i);
}

void ScrambleGameBytes(uint8_t* b, int64_t length, const std::array<uint8_t, 256>& table) {
  if (length <= 0) return;
  for (int64_t i = 0; i < length; ++i) {
    int64_t j = i - table[i & 255];
    if (j < 0) j = 0;
    std::swap(b[i], b[j]);
  }
  for (int64_t i = 1; i < length; ++i)
    b[i] = table[static_cast<uint8_t>(b[i] + b[i - 1] + static_cast<uint8_t>(i))];
}

namespace {
// The body's header up to its scrambled bytes: the table, and the length checked
// against what remains.
int32_t ReadScrambledHeader(CStream& stream, std::array<uint8_t, 256>& table) {
  const int32_t n = stream.ReadInteger();
  const int32_t m = stream.ReadInteger();
  if (n < 0) throw EStreamReadError("Stream read error");
  stream.Skip(static_cast<int64_t>(n) * 4);
  stream.ReadBytes(table.data(), 256);
  if (m < 0) throw EStreamReadError("Stream read error");
  stream.Skip(static_cast<int64_t>(m) * 4);
  const int32_t length = stream.ReadInteger();
  if (length < 0) throw EStreamReadError("Stream read error");
  if (length > stream.Remaining()) throw EStreamReadError("Stream read error");
  return length;
}
}  // namespace

std::unique_ptr<CStream> UnscrambleGameData(CStream& stream) {
  std::array<uint8_t, 256> table;
  const int32_t length = ReadScrambledHeader(stream, table);
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  stream.ReadBytes(bytes.data(), length);
  UnscrambleGameBytes(bytes.data(), length, table);
  return std::make_unique<CStream>(std::move(bytes));
}

std::unique_ptr<CStream> TakeUnscrambledGameData(CStream& stream) {
  std::array<uint8_t, 256> table;
  const int32_t length = ReadScrambledHeader(stream, table);
  std::vector<uint8_t> bytes = stream.TakeBytes(length);
  UnscrambleGameBytes(bytes.data(), length, table);
  return std::make_unique<CStream>(std::move(bytes));
}

uint32_t Adler32(uint32_t adler, const uint8_t* data, size_t size) {
  constexpr uint32_t kBase = 65521;
  uint64_t s1 = adler & 0xFFFF, s2 = adler >> 16;
#if defined(__SSE2__)
  // Over a run of k blocks of 16 bytes, byte i of block j (n = 16k bytes) adds b to s1
  // and (n - 16j - i) b to s2: 16 (k - 1 - j) b, the sums of the blocks before each
  // one added up, and (16 - i) b, a multiply-add of the block with the weights 16 .. 1.
  // Runs of 4,096 blocks keep the 32-bit lanes of the weighted sums from overflowing.
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (size >= 16) {
    const size_t blocks = std::min<size_t>(size / 16, 4096);
    __m128i sum = zero, prefix = zero, weighted = zero;  // 64-, 64- and 32-bit lanes
    for (size_t j = 0; j < blocks; ++j) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * j));
      prefix = _mm_add_epi64(prefix, sum);
      sum = _mm_add_epi64(sum, _mm_sad_epu8(b, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(b, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(b, zero), weightsHigh));
    }
    alignas(16) uint64_t sums[2], prefixes[2];
    alignas(16) uint32_t weights[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), sum);
    _mm_store_si128(reinterpret_cast<__m128i*>(prefixes), prefix);
    _mm_store_si128(reinterpret_cast<__m128i*>(weights), weighted);
    s2 += 16 * blocks * s1 + 16 * (prefixes[0] + prefixes[1]) + weights[0] + weights[1] + weights[2] + weights[3];
    s1 += sums[0] + sums[1];
    s1 %= kBase;
    s2 %= kBase;
    data += 16 * blocks;
    size -= 16 * blocks;
  }
#endif
  // The rest a byte at a time, reduced often enough to stay far within 64 bits.
  while (size > 0) {
    const size_t run = std::min<size_t>(size, 1 << 20);
    for (size_t i = 0; i < run; ++i) {
      s1 += data[i];
      s2 += s1;
    }
    s1 %= kBase;
    s2 %= kBase;
    data += run;
    size -= run;
  }
  return static_cast<uint32_t>(s2 << 16 | s1);
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace qv
