/*
 * Checks the byte stream and the formats read through it: records, raw and zlib blocks, bitmaps,
 * hex text and the two scrambling schemes. Input is built by hand with Le32, Cat and Deflate, so
 * that a reader is not merely compared with the matching writer. A known integer often follows a
 * block, and reading it proves that exactly the block's bytes were consumed. Damaged input must
 * throw a particular exception type, which separates a record that is too short from zlib data
 * that is bad. The faster or buffer-saving forms are compared with plain ones: a step-by-step
 * unscrambler, the copying reader and zlib's own checksum.
 */
#include "runner/support/Support_Stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
  // compressBound gives the worst-case size, so compress cannot run out of room. It then
  // overwrites size with the length really used, and the resize below trims the vector to that.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(size);
  EXPECT_EQ(compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
  out.resize(size);
  return out;
}

std::vector<uint8_t> Le32(int32_t v) {
  // The shifts work on the unsigned value, so negative numbers give their two's complement bytes:
  // -2 becomes FE FF FF FF.
  uint32_t u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A 2x1 24-bit BMP file.
std::vector<uint8_t> SmallBmp() {
  std::vector<uint8_t> bmp = {'B', 'M'};
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { bmp.push_back(v & 255); bmp.push_back(v >> 8); };
  // The file size is 14 + 40 + 8 = 62 bytes and the pixels start at 14 + 40 = 54. One row holds 2
  // * 3 = 6 bytes and is padded to a multiple of four, hence 8.
  put32(14 + 40 + 8); put32(0); put32(54);
  put32(40); put32(2); put32(1); put16(1); put16(24); put32(0); put32(8); put32(0); put32(0); put32(0); put32(0);
  for (uint8_t b : {0, 0, 255, 0, 255, 0, 0, 0}) bmp.push_back(b);
  return bmp;
}

TEST(CStream, WritesRecordsInTheirByteLayout) {
  CStream s;
  s.WriteInteger(-2);
  s.WriteBoolean(true);
  s.WriteBoolean(false);
  s.WriteString("Ab");
  s.WriteReal(1.5);
  // A boolean takes four bytes, like an integer. The string is its length followed by its
  // characters, with no terminator. The last eight bytes are the double 1.5, 0x3FF8000000000000,
  // lowest byte first.
  const std::vector<uint8_t> expected = {0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0,
                                         'A',  'b',  0,    0,    0, 0, 0, 0, 0xF8, 0x3F};
  EXPECT_EQ(s.Bytes(), expected);
}

TEST(CStream, ReadsRecordsFromHandBuiltBytes) {
  // The string holds a zero byte, so a reader that stopped at a terminator would return only "x"
  // and fail. The eight bytes at the end are 0xC004000000000000, which is -2.5.
  CStream s(Cat({Le32(123456), Le32(-1), Le32(2), Le32(-5), Le32(3), {'x', 0, 'y'},
                 {0, 0, 0, 0, 0, 0, 0x04, 0xC0}}));
  EXPECT_EQ(s.ReadInteger(), 123456);
  EXPECT_FALSE(s.ReadBoolean());  // -1
  EXPECT_TRUE(s.ReadBoolean());   // 2
  EXPECT_EQ(s.ReadString(), "");  // length -5 consumes only the length
  // Four records of four bytes each have been read by now, the negative string length included.
  EXPECT_EQ(s.Position(), 16);
  EXPECT_EQ(s.ReadString(), std::string("x\0y", 3));
  EXPECT_EQ(s.ReadReal(), -2.5);
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(CStream, ShortRecordsThrowAndConsumeNothing) {
  CStream s({1, 2, 3});
  EXPECT_THROW(s.ReadInteger(), EStreamReadError);
  EXPECT_EQ(s.Position(), 0);
  CStream t(Cat({Le32(100), {'a', 'b'}}));
  EXPECT_THROW(t.ReadString(), EStreamReadError);
  // The length claims almost 2 GB while one byte follows. It has to be compared with what remains,
  // without adding it to the position in 32 bits, where the sum would overflow.
  CStream u(Cat({Le32(0x7FFFFFFF), {1}}));
  EXPECT_THROW(u.ReadStream(), EStreamReadError);
  CStream v(Cat({Le32(0x7FFFFFFF), {1}}));
  EXPECT_THROW(v.ReadCompressedStream(), EStreamReadError);
}

TEST(CStream, RawAndCompressedBlocks) {
  const std::vector<uint8_t> payload = {5, 6, 7, 8, 9};
  const std::vector<uint8_t> packed = Deflate(payload);
  // Zero and negative lengths stand for empty blocks and take up just their four length bytes. The
  // closing 77 is read correctly only if neither of them consumed more.
  CStream s(Cat({Le32(3), {1, 2, 3}, Le32(static_cast<int32_t>(packed.size())), packed, Le32(0),
                 Le32(-4), Le32(77)}));
  auto raw = s.ReadStream();
  EXPECT_EQ(raw->Bytes(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(raw->Position(), 0);
  auto inflated = s.ReadCompressedStream();
  EXPECT_EQ(inflated->Bytes(), payload);
  EXPECT_EQ(inflated->Position(), 0);
  EXPECT_EQ(s.ReadCompressedStream()->Size(), 0);  // length 0
  EXPECT_EQ(s.ReadStream()->Size(), 0);            // negative length
  EXPECT_EQ(s.ReadInteger(), 77);
}

TEST(CStream, BadZlibDataThrows) {
  // The length is honest here and the four bytes are present, so the failure comes from zlib and
  // has the other exception type.
  CStream s(Cat({Le32(4), {1, 2, 3, 4}}));
  EXPECT_THROW(s.ReadCompressedStream(), EDecompressionError);
  std::vector<uint8_t> packed = Deflate(std::vector<uint8_t>(1000, 'q'));
  packed.resize(packed.size() / 2);  // cut short
  CStream t(Cat({Le32(static_cast<int32_t>(packed.size())), packed}));
  EXPECT_THROW(t.ReadCompressedStream(), EDecompressionError);
}

TEST(CStream, CompressedWriterIsZlibOfTheBytes) {
  const std::vector<uint8_t> payload(3000, 'z');
  CStream s;
  s.WriteCompressedStream(payload);
  s.Seek(0);
  const int32_t n = s.ReadInteger();
  // The stored length counts the packed bytes only, without the four bytes of the length itself.
  ASSERT_EQ(n, s.Size() - 4);
  std::vector<uint8_t> out(payload.size());
  uLongf out_size = static_cast<uLongf>(out.size());
  ASSERT_EQ(uncompress(out.data(), &out_size, s.Memory() + 4, static_cast<uLong>(n)), Z_OK);
  EXPECT_EQ(out, payload);
}

TEST(CStream, Bitmaps) {
  const std::vector<uint8_t> bmp = SmallBmp();
  const std::vector<uint8_t> packed = Deflate(bmp);
  // This starts with the right two letters and inflates without error, so only the check of the
  // bitmap itself can turn it down.
  std::vector<uint8_t> garbage = {'B', 'M', 1, 2, 3};
  const std::vector<uint8_t> packed_garbage = Deflate(garbage);
  CStream s(Cat({Le32(0), Le32(1), Le32(static_cast<int32_t>(packed.size())), packed, Le32(1),
                 Le32(static_cast<int32_t>(packed_garbage.size())), packed_garbage, Le32(9)}));
  EXPECT_EQ(s.ReadBitmap(), nullptr);
  EXPECT_EQ(s.Position(), 4);  // absent: only the boolean
  auto image = s.ReadBitmap();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 1);
  EXPECT_EQ(image->bits_per_pixel, 24);
  EXPECT_EQ(image->bytes, bmp);
  EXPECT_EQ(s.ReadBitmap(), nullptr);  // not decodable: none, no error, block consumed
  EXPECT_EQ(s.ReadInteger(), 9);
}

TEST(RBitmapFile, RejectsPixelsOutsideTheFile) {
  std::vector<uint8_t> bmp = SmallBmp();
  int32_t w, h, bpp;
  EXPECT_TRUE(RBitmapFile::Check(bmp.data(), bmp.size(), w, h, bpp));
  // Byte 18 is the low byte of the width, after the 14-byte file header and the 4-byte header
  // size. A row would now need 200 * 3 = 600 bytes, and the file has 8.
  bmp[18] = 200;  // width 200: the rows no longer fit
  EXPECT_FALSE(RBitmapFile::Check(bmp.data(), bmp.size(), w, h, bpp));
  bmp = SmallBmp();
  // Byte 28 is the low byte of the bit count: 14 bytes of file header, then 4 + 4 + 4 + 2 bytes of
  // size, width, height and planes.
  bmp[28] = 7;  // 7 bits per pixel
  EXPECT_FALSE(RBitmapFile::Check(bmp.data(), bmp.size(), w, h, bpp));
}

TEST(CStream, HexString) {
  CStream s(std::vector<uint8_t>{0, 171, 255});
  // With the position at the end, the full text below shows that ToHexString converts the whole
  // stream and not just what remains.
  s.Seek(3);
  EXPECT_EQ(s.ToHexString(), "00ABFF");
  CStream t;
  // Digits of either case are accepted, and an odd digit at the end is dropped: 0a is 10, Ff is
  // 255, and the lone 1 adds nothing.
  t.FromHexString("0aFf1");
  EXPECT_EQ(t.Bytes(), (std::vector<uint8_t>{10, 255}));
  EXPECT_EQ(t.Position(), 0);
  CStream u(std::vector<uint8_t>{1, 2, 3, 4});
  EXPECT_THROW(u.FromHexString("10zz20"), EConvertError);
  EXPECT_EQ(u.Bytes(), (std::vector<uint8_t>{16}));  // cleared first; bytes before the bad pair stay
}

TEST(ExtensionScramble, TablesAreInversePermutationsFixingZero) {
  // 249 and 250 lie on either side of a step of the divisor: the multiplier goes from 255 to 6 and
  // the addend from 0 to 1. Seed -249 gives the multiplier -243, which is raised by 256 to 13.
  for (int32_t seed : {0, 1, 249, 250, 12345, 1000000, 2147483647, -1, -249}) {
    std::array<uint8_t, 256> f, g;
    ASSERT_TRUE(BuildExtensionScrambleTable(seed, f)) << seed;
    ASSERT_TRUE(BuildExtensionUnscrambleTable(seed, g)) << seed;
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(g[0], 0);
    // If this holds for all 256 values, no two of them can share an entry of f, so the check also
    // proves that f is a permutation.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(g[f[i]], i);
  }
  // A large negative seed gives a negative addend even after the raise by 256.
  std::array<uint8_t, 256> f;
  // The addend is -100000 / 250 + 256 = -144 and the multiplier 6. The first position is then (6 -
  // 144) % 254 + 1 = -137, outside the table.
  EXPECT_FALSE(BuildExtensionScrambleTable(-100000, f));
  EXPECT_FALSE(ExtensionScramble::SeedIsValid(-100000));
}

TEST(ExtensionScramble, ASeedIsValidExactlyWhenEveryPositionIsInRange) {
  // Around the seeds whose addend is still negative after the raise by 256: the scheme
  // recomputed from its literal values, positions taken with a truncating remainder.
  for (int32_t seed = -66000; seed <= -62000; seed += 7) {
    int64_t mult = seed % 250 + 6, add = seed / 250;
    if (mult < 0) mult += 256;
    if (add < 0) add += 256;
    bool in_range = true;
    for (int64_t p = 1; p <= 10000 && in_range; ++p) {
      const int64_t j = (p * mult + add) % 254 + 1;
      in_range = j >= 1 && j <= 254;
    }
    EXPECT_EQ(ExtensionScramble::SeedIsValid(seed), in_range) << seed;
  }
}

TEST(ExtensionScramble, TableFollowsTheSwapScheme) {
  // The stored packages depend on these exact constants: recompute the scheme from the
  // literal values (250, 6, 254, 10000) so that a change of a constant is caught.
  std::array<uint8_t, 256> expected;
  for (int i = 0; i < 256; ++i) expected[i] = static_cast<uint8_t>(i);
  const int64_t mult = 1234 % 250 + 6, add = 1234 / 250;
  for (int64_t p = 1; p <= 10000; ++p) {
    // The position lies in 1 to 254, so j + 1 stays within the table and entry 0 is not moved. For
    // p = 1 this is (240 + 4) % 254 + 1 = 245, which swaps entries 245 and 246.
    const int64_t j = (p * mult + add) % 254 + 1;
    std::swap(expected[j], expected[j + 1]);
  }
  std::array<uint8_t, 256> f;
  ASSERT_TRUE(BuildExtensionScrambleTable(1234, f));
  EXPECT_EQ(f, expected);
}

TEST(CStream, UnscrambleRangeCountZeroGoesToTheEnd) {
  std::vector<uint8_t> plain(100);
  for (int i = 0; i < 100; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 3);
  std::array<uint8_t, 256> f;
  ASSERT_TRUE(BuildExtensionScrambleTable(4242, f));
  std::vector<uint8_t> stored = plain;
  // The first ten bytes stay plain, as a header would. Both directions must leave them alone when
  // told to start at 10.
  for (int i = 10; i < 100; ++i) stored[i] = f[stored[i]];
  CStream s(stored);
  ASSERT_TRUE(s.UnscrambleRange(4242, 10, 0));
  EXPECT_EQ(s.Bytes(), plain);
  CStream t(stored);
  ASSERT_TRUE(t.UnscrambleRange(4242, 10, 5));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(t.Bytes()[i], (i >= 10 && i < 15) ? plain[i] : stored[i]) << i;
  CStream u(plain);
  ASSERT_TRUE(u.ScrambleRange(4242, 10, 0));
  EXPECT_EQ(u.Bytes(), stored);
}

TEST(GameDataScramble, HandComputedBodies) {
  // Identity table: stored 10,20,40 -> substitution 10,9,18 -> swaps (2,0),(1,0) -> 9,18,10.
  std::array<uint8_t, 256> identity;
  for (int i = 0; i < 256; ++i) identity[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> b = {10, 20, 40};
  // Substitution runs from the end and subtracts the stored neighbour and the index: 40 - 20 - 2 =
  // 18, then 20 - 10 - 1 = 9, while the first byte keeps its value.
  UnscrambleGameBytes(b.data(), 3, identity);
  EXPECT_EQ(b, (std::vector<uint8_t>{9, 18, 10}));
  // T[i] = 255 - i, so U[x] = 255 - x: stored 1,2,3 -> 1,251,248 -> swaps -> 251,248,1.
  std::array<uint8_t, 256> reversed;
  for (int i = 0; i < 256; ++i) reversed[i] = static_cast<uint8_t>(255 - i);
  b = {1, 2, 3};
  // Here the swap distances are 253 and 254, far more than the index, so both targets are clamped
  // to position 0. The identity table does not reach that case.
  UnscrambleGameBytes(b.data(), 3, reversed);
  EXPECT_EQ(b, (std::vector<uint8_t>{251, 248, 1}));
  // And the scrambler is its inverse on the same hand examples.
  b = {9, 18, 10};
  ScrambleGameBytes(b.data(), 3, identity);
  EXPECT_EQ(b, (std::vector<uint8_t>{10, 20, 40}));
  b = {251, 248, 1};
  ScrambleGameBytes(b.data(), 3, reversed);
  EXPECT_EQ(b, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(GameDataScramble, LongBodyRoundTripsWithAShuffledTable) {
  std::array<uint8_t, 256> table;
  // 167 is odd, so multiplying by it modulo 256 hits each value once and the table is a
  // permutation. Without that the body could not be restored.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>((i * 167 + 13) & 255);
  std::vector<uint8_t> plain(5000);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * i + 7);
  std::vector<uint8_t> b = plain;
  ScrambleGameBytes(b.data(), static_cast<int64_t>(b.size()), table);
  EXPECT_NE(b, plain);
  UnscrambleGameBytes(b.data(), static_cast<int64_t>(b.size()), table);
  EXPECT_EQ(b, plain);
}

// The steps as stored, one pass after the other, for comparing the fast form with.
void ReferenceUnscramble(std::vector<uint8_t>& b, const std::array<uint8_t, 256>& t) {
  // The zeros matter for a table that is not a permutation, where some entries are not set below.
  // When a value occurs more than once, the last index wins: with t[i] = i / 3, u[0] ends up as 2.
  uint8_t u[256] = {};
  for (int i = 0; i < 256; ++i) u[t[i]] = static_cast<uint8_t>(i);
  // Going down from the end leaves b[i - 1] as the stored byte when it is subtracted. Going up
  // would subtract a byte already decoded.
  for (int64_t i = static_cast<int64_t>(b.size()) - 1; i >= 1; --i)
    b[i] = static_cast<uint8_t>((u[b[i]] - b[i - 1] - i) & 255);
  for (int64_t i = static_cast<int64_t>(b.size()) - 1; i >= 0; --i) {
    // A swap reaches at most 255 bytes back, and the table entry repeats every 256 positions.
    int64_t j = i - t[i % 256];
    if (j < 0) j = 0;
    std::swap(b[i], b[j]);
  }
}

TEST(GameDataScramble, FastFormEqualsTheStoredStepsAtEveryLength) {
  std::array<uint8_t, 256> table;
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>((i * 91 + 200) & 255);
  std::array<uint8_t, 256> damaged;  // not a permutation
  for (int i = 0; i < 256; ++i) damaged[i] = static_cast<uint8_t>(i / 3);
  // The lengths lie on and around multiples of 256, where the table index starts over, and go up
  // to bodies of many such rounds. The damaged table has to give the same bytes too, not merely
  // avoid a failure.
  for (const auto* t : {&table, &damaged})
    for (int64_t length : {1, 2, 255, 256, 257, 511, 512, 513, 767, 768, 1000, 2304, 2305, 2560, 4096, 4700, 70001, 300000}) {
      std::vector<uint8_t> a(static_cast<size_t>(length));
      for (int64_t i = 0; i < length; ++i) a[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 + (i >> 8));
      std::vector<uint8_t> expected = a;
      ReferenceUnscramble(expected, *t);
      UnscrambleGameBytes(a.data(), length, *t);
      EXPECT_EQ(a, expected) << length;
    }
}

TEST(GameDataScramble, UnscrambleGameDataReadsTheStoredLayout) {
  std::vector<uint8_t> table(256);
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  // The first two integers count the fillers before and after the table: one (111), then two (222
  // and 333). The body's length and bytes follow, and 99 lies behind the body.
  CStream s(Cat({Le32(1), Le32(2), Le32(111), table, Le32(222), Le32(333), Le32(3), {10, 20, 40},
                 Le32(99)}));
  auto body = UnscrambleGameData(s);
  EXPECT_EQ(body->Bytes(), (std::vector<uint8_t>{9, 18, 10}));
  EXPECT_EQ(body->Position(), 0);
  EXPECT_EQ(s.ReadInteger(), 99);
}

TEST(GameDataScramble, TakeUnscrambledGameDataUnscramblesInTheStreamsOwnBuffer) {
  std::vector<uint8_t> table(256);
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> bytes = Cat({Le32(1), Le32(2), Le32(111), table, Le32(222), Le32(333), Le32(3),
                                          {10, 20, 40}, Le32(99)});
  CStream copied(bytes), taken(bytes);
  const auto expected = UnscrambleGameData(copied);
  // Taken before the call, because the vector is expected to move into the result. An equal
  // address afterwards proves that the body was unscrambled and shifted in place, and the source
  // stream is left empty.
  const uint8_t* buffer = taken.Bytes().data();
  auto body = TakeUnscrambledGameData(taken);
  EXPECT_EQ(body->Bytes(), expected->Bytes());
  EXPECT_EQ(body->Position(), 0);
  EXPECT_EQ(body->Bytes().data(), buffer);  // no second buffer
  EXPECT_EQ(taken.Size(), 0);
  // Cut short or damaged: refused, as by the copying form.
  for (const auto& damaged : {Cat({Le32(0), Le32(0), table, Le32(4), {1, 2}}),
                              Cat({Le32(-1), Le32(0), table, Le32(0)}), Cat({Le32(0), Le32(0), {1, 2, 3}})}) {
    CStream s(damaged);
    EXPECT_THROW(TakeUnscrambledGameData(s), EStreamReadError);
  }
}

TEST(GameDataScramble, DamagedHeadersThrowWithoutAllocating) {
  std::vector<uint8_t> table(256, 0);
  // A count of 0x40000000 fillers takes 2^32 bytes, which becomes 0 if multiplied in 32 bits and
  // would then look harmless. The third case claims a body of nearly 2 GB with two bytes behind
  // it.
  for (const auto& bytes : {Cat({Le32(-1), Le32(0), table, Le32(0)}),
                            Cat({Le32(0x40000000), Le32(0), table, Le32(0)}),
                            Cat({Le32(0), Le32(0), table, Le32(0x7FFFFFF0), {1, 2}}),
                            Cat({Le32(0), Le32(0), {1, 2, 3}})}) {
    CStream s(bytes);
    EXPECT_THROW(UnscrambleGameData(s), EStreamReadError);
  }
}

// A record as the included files store it: fields, a raw block of data, a trailer.
std::vector<uint8_t> RecordWith(const std::vector<uint8_t>& data) {
  CStream s;
  s.WriteInteger(800);
  s.WriteString("name");
  s.WriteReal(-2.5);
  s.WriteStream(data);
  s.WriteBoolean(true);
  return s.Bytes();
}

TEST(CCompressedReader, ReadsTheRecordsAndTheInnerBlockInBuffersOfTheirSize) {
  // Data that packs 4:1 or less (sized at once) and far more (grown to the length).
  std::vector<uint8_t> noisy(50000);
  uint32_t state = 7;
  // The top byte of a linear congruential generator varies best, so this data hardly compresses,
  // and the sequence is the same on each run.
  for (auto& b : noisy) b = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
  for (const auto& data : {noisy, std::vector<uint8_t>(300000, 'a')}) {
    const std::vector<uint8_t> packed = Deflate(RecordWith(data));
    CStream s(Cat({Le32(static_cast<int32_t>(packed.size())), packed, Le32(99)}));
    CCompressedReader r(s);
    EXPECT_EQ(s.ReadInteger(), 99);  // the block is consumed at once
    EXPECT_EQ(r.ReadInteger(), 800);
    EXPECT_EQ(r.ReadString(), "name");
    EXPECT_EQ(r.ReadReal(), -2.5);
    std::unique_ptr<CStream> inner = r.ReadStream();
    EXPECT_EQ(inner->Bytes(), data);
    // The capacity equals the size, so a large block leaves no spare memory behind, even when the
    // buffer had to grow while inflating.
    EXPECT_EQ(inner->Bytes().capacity(), data.size());
    EXPECT_EQ(inner->Position(), 0);
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_THROW(r.ReadInteger(), EStreamReadError);  // past the inflated end
    r.Finish();
  }
}

TEST(CCompressedReader, DamagedBlocksThrowAsWhenInflatedWhole) {
  // An inner length beyond what the block inflates to: cut short, no buffer of that size.
  CStream lie;
  // The packed block itself is intact. Only the length inside it is false, which is why the error
  // is the stream's and not zlib's.
  lie.WriteInteger(0x7FFFFFF0);
  lie.WriteBytes("abc", 3);
  const std::vector<uint8_t> packed = Deflate(lie.Bytes());
  CStream s(Cat({Le32(static_cast<int32_t>(packed.size())), packed}));
  CCompressedReader r(s);
  EXPECT_THROW(r.ReadStream(), EStreamReadError);
  // zlib data cut short: the records before the cut read, Finish refuses the block.
  std::vector<uint8_t> cut = Deflate(RecordWith(std::vector<uint8_t>(5000, 'q')));
  // The checksum takes the last four bytes, so this removes it and two bytes of the compressed
  // data as well. The first integer can still be inflated, and the damage shows up when Finish
  // looks for the end.
  cut.resize(cut.size() - 6);
  CStream t(Cat({Le32(static_cast<int32_t>(cut.size())), cut}));
  CCompressedReader c(t);
  EXPECT_EQ(c.ReadInteger(), 800);
  EXPECT_THROW(c.Finish(), EDecompressionError);
  CStream bad(Cat({Le32(4), {1, 2, 3, 4}}));
  CCompressedReader b(bad);
  EXPECT_THROW(b.ReadInteger(), EDecompressionError);
  // An empty block is valid: it has no records to read, yet Finish accepts it.
  CStream empty(Le32(0));
  CCompressedReader e(empty);
  EXPECT_THROW(e.ReadInteger(), EStreamReadError);
  e.Finish();
}

TEST(Adler32, IsZlibsChecksumAtEveryLengthAndStart) {
  // Lengths around the 16-byte blocks and the runs the sums are reduced after, bytes
  // of 255 (the largest sums) and noise, started from 1 and from a checksum reached.
  std::vector<uint8_t> noisy(200000);
  uint32_t state = 11;
  for (auto& b : noisy) b = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
  const std::vector<uint8_t> full(noisy.size(), 255);
  const std::vector<uint8_t>* sets[] = {&noisy, &full};
  const size_t lengths[] = {0, 1, 15, 16, 17, 31, 33, 5552, 5553, 65535, 65536, 65537, 131089, 200000};
  for (const std::vector<uint8_t>* data : sets)
    for (size_t length : lengths)
      for (uint32_t start : {1u, 0xFFF0FFF0u}) {
        const uint32_t expected =
            static_cast<uint32_t>(adler32(start, data->data(), static_cast<uInt>(length)));
        EXPECT_EQ(Adler32(start, data->data(), length), expected) << "length " << length;
      }
}

TEST(CCompressedReader, AStoredChecksumThatDoesNotMatchTheDataThrows) {
  std::vector<uint8_t> noisy(70000);
  uint32_t state = 5;
  for (auto& b : noisy) b = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
  std::vector<uint8_t> packed = Deflate(RecordWith(noisy));
  // A zlib stream ends with a four-byte Adler-32 of the inflated data. Flipping one bit there
  // leaves the data itself intact, so reading still works and only Finish can notice the mismatch.
  for (size_t at : {packed.size() - 4, packed.size() - 1}) {  // the trailer's first and last byte
    std::vector<uint8_t> damaged = packed;
    damaged[at] ^= 0x10;
    CStream s(Cat({Le32(static_cast<int32_t>(damaged.size())), damaged}));
    CCompressedReader r(s);
    EXPECT_EQ(r.ReadInteger(), 800);
    EXPECT_THROW(r.Finish(), EDecompressionError) << "byte " << at;
  }
  CStream whole(Cat({Le32(static_cast<int32_t>(packed.size())), packed}));
  CCompressedReader r(whole);
  EXPECT_EQ(r.ReadInteger(), 800);
  r.Finish();
}

TEST(CStream, ReleasedBytesCannotBeReadAgain) {
  std::vector<uint8_t> bytes(3 * 4096 + 100);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  CStream s(bytes);
  // The position lies inside a 4096-byte unit, not at its start. Everything from there on must
  // stay readable, while the byte just before it is refused even though it shares that unit.
  s.Seek(2 * 4096 + 50);
  s.ReleaseBeforePosition();
  std::vector<uint8_t> rest(static_cast<size_t>(s.Remaining()));
  s.ReadBytes(rest.data(), s.Remaining());
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), bytes.begin() + 2 * 4096 + 50));
  s.Seek(2 * 4096 + 49);
  EXPECT_THROW(s.ReadBytes(rest.data(), 1), EStreamReadError);
  s.Seek(0);
  EXPECT_THROW(s.ReadInteger(), EStreamReadError);
  // Released as read: each block gives back what lies before it, and stays readable.
  CStream blocks;
  for (int i = 0; i < 4; ++i) blocks.WriteStream(std::vector<uint8_t>(5000, static_cast<uint8_t>(i)));
  blocks.WriteCompressedStream(std::vector<uint8_t>(5000, 9));
  blocks.Seek(0);
  // From here on, reading a block also gives up the bytes before it, so going back to the start
  // fails at the end of the test.
  blocks.SetReleaseAsRead(true);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(blocks.ReadStream()->Bytes(), std::vector<uint8_t>(5000, static_cast<uint8_t>(i)));
  EXPECT_EQ(blocks.ReadCompressedStream()->Bytes(), std::vector<uint8_t>(5000, 9));
  blocks.Seek(0);
  EXPECT_THROW(blocks.ReadStream(), EStreamReadError);
}

}  // namespace
}  // namespace qv
