// CStream: the in-memory byte stream every stored form of the runner is made of (the
// game data, sprite and background files, saved games, the string form of the data
// structures), with its little-endian records, the hexadecimal text form and the two
// unscramblers (game-data body, extension-package contents).
//
// Failures follow one rule: a record cut short, a length that does not fit in what
// remains, zlib data that does not inflate and a bad hexadecimal pair throw (the types
// below); the loader or built-in that reads catches them. Nothing is allocated for a
// block before its length has been checked against what remains in the stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {

// Reading past the end of a stream (a record cut short, a block longer than the rest).
class EStreamReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A compressed block whose zlib data does not inflate.
class EDecompressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A pair of characters that is not hexadecimal (FromHexString).
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A BMP file taken from a bitmap record: its header has been checked (signature, sizes,
// depth, pixel data inside the file) so that a picture that cannot be decoded reads as
// none. The stream library is shared with the packer and does not carry the bitmap
// class: readers decode the file into a TBitmap32 (TBitmap32::LoadFromBMPBytes).
struct RBitmapFile {
  std::vector<uint8_t> bytes;  // the whole BMP file
  int32_t width = 0;
  int32_t height = 0;  // always positive; bottom-up and top-down files both allowed
  int32_t bits_per_pixel = 0;

  // Checks the header of a BMP file; fills width, height and depth. False for anything
  // that is not a BMP this runner can decode.
  static bool Check(const uint8_t* data, size_t size, int32_t& width, int32_t& height,
                    int32_t& bits_per_pixel);
};

class CStream {
 public:
  CStream() = default;
  explicit CStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}

  // --- the memory stream ---
  int64_t Size() const { return static_cast<int64_t>(data_.size()); }
  int64_t Position() const { return pos_; }
  // Bytes between the position and the end (0 when the position is at or past the end).
  int64_t Remaining() const { return pos_ < Size() ? Size() - pos_ : 0; }
  // Any position 0 or more is allowed; reading past the end throws, writing past the
  // end fills the gap with zero bytes. A negative position is taken as 0.
  void Seek(int64_t position) { pos_ = position < 0 ? 0 : position; }
  // Empties the stream and sets the position to 0.
  void Clear();
  // Replaces the content by the file's bytes, position 0. False when it cannot be read.
  bool LoadFromFile(const std::string& path);
  // Writes the whole content to the file. False when it cannot be written.
  bool SaveToFile(const std::string& path) const;
  uint8_t* Memory() { return data_.data(); }
  const uint8_t* Memory() const { return data_.data(); }
  const std::vector<uint8_t>& Bytes() const { return data_; }
  std::vector<uint8_t>& Bytes() { return data_; }

  // Copies n bytes out at the position and advances; throws EStreamReadError when fewer
  // remain (nothing is consumed then).
  void ReadBytes(void* destination, int64_t n);
  // Advances over n bytes that must all be there (EStreamReadError otherwise).
  void Skip(int64_t n);
  // Hands over the n bytes from the position as the stream's own buffer, moved to its
  // start (no second buffer), and leaves the stream empty. Throws when fewer remain.
  std::vector<uint8_t> TakeBytes(int64_t n);
  // Writes n bytes at the position and advances, growing the stream as needed.
  void WriteBytes(const void* source, int64_t n);

  // --- records ---
  int32_t ReadInteger();
  double ReadReal();
  std::string ReadString();   // a length of 0 or less gives ""
  bool ReadBoolean();         // true when the stored int32 is above 0
  void WriteInteger(int32_t value);
  void WriteReal(double value);
  void WriteString(const std::string& value);
  void WriteBoolean(bool value);  // 1 or 0

  // A raw block: int32 n and n bytes; a new stream at position 0. n of 0 or less gives
  // an empty stream and consumes only the length.
  std::unique_ptr<CStream> ReadStream();
  // A compressed block: int32 n and n bytes of zlib data (with header), inflated into a
  // new stream at position 0. n of 0 or less gives an empty stream. Throws
  // EDecompressionError when the data does not inflate or inflates beyond
  // MaxInflatedSize.
  std::unique_ptr<CStream> ReadCompressedStream();
  // A bitmap record: the presence boolean, then (when set) a compressed block with a BMP
  // file. None when absent or when the BMP cannot be decoded (no error for that; a
  // block that is cut short or does not inflate still throws like any block).
  std::unique_ptr<RBitmapFile> ReadBitmap();

  // Writers of the blocks. The runner never writes them; the packer and the tests that
  // build game data do, so that they share the one definition of the wire form.
  void WriteStream(const std::vector<uint8_t>& bytes);            // raw block
  void WriteCompressedStream(const std::vector<uint8_t>& bytes);  // zlib, best compression
  void WriteBitmap(const std::vector<uint8_t>* bmp_file);         // null: absent

  // --- hexadecimal text ---
  // The whole content (from byte 0, whatever the position), two upper-case digits a byte.
  std::string ToHexString() const;
  // Clears the stream, then writes one byte for each whole pair of characters (either
  // case; a last single character is ignored) and positions at 0. A pair that is not
  // hexadecimal throws EConvertError; the bytes written before it stay.
  void FromHexString(const std::string& text);

  // --- extension-package scrambling ---
  // Undoes the extension-package scrambling in place on bytes first .. first+count-1
  // (count 0 or less: to the end of the stream; the range is cut to the stream). False
  // when the seed is not one the package tool can store (the range is left unchanged).
  bool UnscrambleRange(int32_t seed, int64_t first, int64_t count);
  // The inverse operation, used by the packer; same range rules.
  bool ScrambleRange(int32_t seed, int64_t first, int64_t count);

  // Keeps the memory of the bytes before the position no longer: the whole pages
  // below it are given back to the system, and any read that starts below the
  // position from then on throws EStreamReadError (the bytes are gone). For a stream
  // read once from start to end, such as the game data's body.
  void ReleaseBeforePosition();
  // With release set, every block read (raw or compressed) first releases what lies
  // before it, so that a stream read once holds no more than its unread part.
  void SetReleaseAsRead(bool release) { release_as_read_ = release; }

  // Largest stream a compressed block may inflate to: stream positions in the stored
  // forms are 32-bit, so nothing larger can be meant.
  static constexpr int64_t MaxInflatedSize = 0x7FFFFFFF;

 private:
  friend class CCompressedReader;
  void Need(int64_t n) const;  // throws EStreamReadError unless n bytes remain
  std::vector<uint8_t> data_;
  int64_t pos_ = 0;
  int64_t released_ = 0;  // bytes below this were given back (ReleaseBeforePosition)
  bool release_as_read_ = false;
};

// A compressed block read record by record: its bytes are inflated only as far as the
// reads ask, so a large raw block inside goes straight into a buffer of its own size
// (an included file's data), with no copy of the whole block beside it. The records
// read as CStream's do; a record the inflated bytes cut short throws EStreamReadError,
// zlib data that does not inflate throws EDecompressionError.
class CCompressedReader {
 public:
  // Takes the block at the stream's position: int32 n and n bytes of zlib data (n of 0
  // or less: an empty block). Throws EStreamReadError unless the n bytes are there.
  explicit CCompressedReader(CStream& source);
  ~CCompressedReader();
  CCompressedReader(const CCompressedReader&) = delete;
  CCompressedReader& operator=(const CCompressedReader&) = delete;

  void ReadBytes(void* destination, int64_t n);
  int32_t ReadInteger();
  double ReadReal();
  std::string ReadString();
  bool ReadBoolean();
  // A raw block inside: int32 n and n bytes, as a stream of exactly those bytes at
  // position 0 (n of 0 or less: empty). The buffer grows with what actually inflates,
  // never past n, so a length the data cannot hold allocates no more than the data.
  std::unique_ptr<CStream> ReadStream();
  // count words of 4 bytes each (in memory order), inflated straight into the buffer
  // returned; it grows with what actually inflates as ReadStream's does. Throws
  // EStreamReadError when fewer bytes remain.
  std::vector<uint32_t> ReadWords(int64_t count);
  // Inflates and drops n bytes; EStreamReadError when fewer remain.
  void Skip(int64_t n);
  // All the bytes that remain, in a buffer of their size.
  std::vector<uint8_t> ReadToEnd();
  // Inflates and drops what remains; throws EDecompressionError unless the zlib data
  // ends properly within MaxInflatedSize (what inflating the whole block would check).
  void Finish();

 private:
  // Inflates up to n bytes into destination; the count inflated (less only at the end).
  int64_t Inflate(uint8_t* destination, int64_t n);
  // Fills out with n bytes, sized from n when the compressed bytes left can plausibly
  // hold it, else grown with what inflates; EStreamReadError when fewer remain.
  template <typename Word>
  void ReadGrowing(std::vector<Word>& out, int64_t n);
  struct Zlib;
  std::unique_ptr<Zlib> z_;
  int64_t produced_ = 0;
  bool ended_ = false;
};

// The constants of the extension-package scrambling scheme. They are shared by the
// runner's reader and the packer's writer and must not change once games exist.
namespace ExtensionScramble {
constexpr int32_t Divisor = 250;  // seed mod Divisor + Offset is the multiplier
constexpr int32_t Offset = 6;
constexpr int32_t Modulus = 254;  // positions 1..254, so byte 0 maps to itself
constexpr int32_t Passes = 10000;
// True when the seed yields positions inside 1..254 for every pass (the packer only
// stores such seeds; any other is damaged data).
bool SeedIsValid(int32_t seed);
}  // namespace ExtensionScramble

// F: the forward permutation that the scrambler applies (byte b is stored as F[b]).
// False for an invalid seed.
bool BuildExtensionScrambleTable(int32_t seed, std::array<uint8_t, 256>& table);
// G: the inverse of F, with G[0] = 0; the unscrambler replaces every byte b by G[b].
// False for an invalid seed.
bool BuildExtensionUnscrambleTable(int32_t seed, std::array<uint8_t, 256>& table);

// The game-data body: reads N, M, the fillers and the 256-byte table T, the length L
// and the L scrambled bytes from the stream's position, and returns the unscrambled
// body as a new stream at position 0. Throws EStreamReadError for data cut short or a
// filler count or length that does not fit in what remains.
std::unique_ptr<CStream> UnscrambleGameData(CStream& stream);
// The same without a copy: the body is unscrambled in the stream's own buffer, which the
// returned stream takes over; the stream given is left empty.
std::unique_ptr<CStream> TakeUnscrambledGameData(CStream& stream);

// The in-place core of the above, for callers that hold the bytes already (the bench).
void UnscrambleGameBytes(uint8_t* bytes, int64_t length, const std::array<uint8_t, 256>& table);
// The exact inverse of UnscrambleGameBytes (used by the packer).
void ScrambleGameBytes(uint8_t* bytes, int64_t length, const std::array<uint8_t, 256>& table);

// The CRC-32 of the bytes (the polynomial of zlib and PNG, 0xEDB88320 reflected).
uint32_t Crc32(const uint8_t* data, size_t size);

// The Adler-32 of zlib data, continued from adler over the bytes (1 to start): zlib's
// adler32(adler, data, size), 16 bytes at a time where the processor has SSE2.
uint32_t Adler32(uint32_t adler, const uint8_t* data, size_t size);

}  // namespace qv
