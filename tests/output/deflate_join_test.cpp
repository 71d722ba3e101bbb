// Raw deflate streams made followable, on hand-made bit streams: the final
// block's end at every bit of a byte (so the stored block's header fits in
// the last byte, spills into a new one, or starts one), the final block
// after other blocks, a stored final block, padding that is not zero, and
// streams that are broken.
#include "deflate_join.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>
#include <string>

#include "errors.h"

namespace korvane::test {
namespace {

// Deflate's bit order: values from their least significant bit, Huffman
// codes from their most significant bit, each byte filled from bit 0.
class TBitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) PutBit((value >> i) & 1);
  }
  void PutCode(uint32_t code, int bits) {
    for (int i = bits - 1; i >= 0; --i) PutBit((code >> i) & 1);
  }
  void PadToByte() {
    while (count_ % 8 != 0) PutBit(0);
  }
  std::size_t Bits() const { return count_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  void PutBit(uint32_t bit) {
    if (count_ % 8 == 0) bytes_.push_back(0);
    bytes_.back() = static_cast<uint8_t>(bytes_.back() | (bit << (count_ % 8)));
    ++count_;
  }

  std::vector<uint8_t> bytes_;
  std::size_t count_ = 0;
};

// A block with the fixed Huffman codes: literals 0-143 take 8 bits, 144-255
// take 9, the end-of-block code 7.
void FixedBlock(TBitWriter& out, bool final, const std::vector<uint8_t>& literals) {
  out.Put(final ? 1 : 0, 1);
  out.Put(1, 2);
  for (const uint8_t literal : literals) {
    if (literal < 144) {
      out.PutCode(0x30 + literal, 8);
    } else {
      out.PutCode(0x190 + (literal - 144), 9);
    }
  }
  out.PutCode(0, 7);
}

void StoredBlock(TBitWriter& out, bool final, const std::vector<uint8_t>& data) {
  out.Put(final ? 1 : 0, 1);
  out.Put(0, 2);
  out.PadToByte();
  out.Put(static_cast<uint32_t>(data.size()), 16);
  out.Put(static_cast<uint32_t>(~data.size()) & 0xFFFF, 16);
  for (const uint8_t byte : data) out.Put(byte, 8);
}

// zlib's raw inflate of a whole stream; throws unless it ends exactly at the
// last byte.
std::vector<uint8_t> InflateRaw(const std::vector<uint8_t>& stream) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("inflateInit2 failed");
  std::vector<uint8_t> out(1 << 16);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int code = inflate(&z, Z_FINISH);
  // erase, not resize: the output only shrinks, and resize's growing path
  // draws a false out-of-bounds warning from the sanitizer build.
  out.erase(out.end() - z.avail_out, out.end());
  const bool trailing = z.avail_in != 0;
  inflateEnd(&z);
  if (code != Z_STREAM_END) throw std::runtime_error("raw stream broken: " + std::to_string(code));
  if (trailing) throw std::runtime_error("bytes after the raw stream");
  return out;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What follows the joined slice in every case: a stream of its own.
std::vector<uint8_t> NextStream() {
  TBitWriter next;
  FixedBlock(next, true, {'n', 200, 'x'});
  return next.Bytes();
}

struct TEndCase {
  const char* Name;
  // 9-bit literals in the final block: its end falls on bit 10 + 9n of the
  // block, i.e. on bit (2 + n) % 8 of a byte.
  int NineBitLiterals;
  // Bits left free in the last byte after the end-of-block code.
  unsigned FreeBits;
};

void PrintTo(const TEndCase& c, std::ostream* os) { *os << c.Name; }

class FinalBlockEnd : public testing::TestWithParam<TEndCase> {};

TEST_P(FinalBlockEnd, JoinedSliceDecodesAndIsFollowed) {
  const TEndCase& c = GetParam();
  // A first, non-final block in front, so that BFINAL must be found in the
  // right place; its 64 bits keep the final block's end where the case says.
  TBitWriter slice;
  const std::vector<uint8_t> first(6, 200);
  FixedBlock(slice, false, first);
  ASSERT_EQ(slice.Bits(), 64u);
  const std::size_t finalHeader = slice.Bits();
  const std::vector<uint8_t> literals(static_cast<std::size_t>(c.NineBitLiterals), 250);
  FixedBlock(slice, true, literals);
  const std::size_t end = slice.Bits();
  ASSERT_EQ(end % 8 == 0 ? 0 : 8 - end % 8, c.FreeBits);

  const TFinalBlock found = FindFinalBlock(slice.Bytes().data(), slice.Bytes().size());
  EXPECT_EQ(found.HeaderBit, finalHeader);
  EXPECT_EQ(found.EndBit, end);
  EXPECT_EQ(found.DecodedBytes, first.size() + literals.size());

  std::vector<uint8_t> joined = slice.Bytes();
  MakeFollowable(joined, found);
  // The stored block's 3 header bits need a byte of their own unless 3 bits
  // are free; then LEN and NLEN.
  EXPECT_EQ(joined.size(), slice.Bytes().size() + (c.FreeBits < 3 ? 1 : 0) + 4);
  EXPECT_EQ(std::vector<uint8_t>(joined.end() - 4, joined.end()),
            (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0xFF}));

  const std::vector<uint8_t> expected = Concat(Concat(first, literals), {'n', 200, 'x'});
  EXPECT_EQ(InflateRaw(Concat(joined, NextStream())), expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryBitOfTheLastByte, FinalBlockEnd,
    testing::Values(TEndCase{"OnAByteBoundary", 6, 0}, TEndCase{"OneBitFree", 5, 1},
                    TEndCase{"TwoBitsFree", 4, 2}, TEndCase{"ThreeBitsFree", 3, 3},
                    TEndCase{"FourBitsFree", 2, 4}, TEndCase{"FiveBitsFree", 1, 5},
                    TEndCase{"SixBitsFree", 0, 6}, TEndCase{"SevenBitsFree", 7, 7}),
    [](const testing::TestParamInfo<TEndCase>& info) { return std::string(info.param.Name); });

TEST(MakeFollowable, PaddingBitsAndTrailingBytesAreDropped) {
  // A compressor's padding need not be zero, and bytes past the stream are
  // not part of it: neither may reach the stored block.
  TBitWriter slice;
  FixedBlock(slice, true, {'q', 'r'});  // ends on bit 26: bits 2-7 of its last byte are padding
  std::vector<uint8_t> bytes = slice.Bytes();
  bytes.back() |= 0xFC;  // where the stored block's header and padding go
  bytes.push_back(0x5A);
  const TFinalBlock found = FindFinalBlock(bytes.data(), bytes.size());
  EXPECT_EQ(found.EndBit, slice.Bits());
  MakeFollowable(bytes, found);
  EXPECT_EQ(bytes.size(), slice.Bytes().size() + 4);
  EXPECT_EQ(InflateRaw(Concat(bytes, NextStream())),
            (std::vector<uint8_t>{'q', 'r', 'n', 200, 'x'}));
}

TEST(MakeFollowable, StoredFinalBlockAfterACompressedOne) {
  TBitWriter slice;
  FixedBlock(slice, false, {'s'});
  const std::size_t finalHeader = slice.Bits();
  StoredBlock(slice, true, {1, 2, 3});
  const TFinalBlock found = FindFinalBlock(slice.Bytes().data(), slice.Bytes().size());
  EXPECT_EQ(found.HeaderBit, finalHeader);
  EXPECT_EQ(found.EndBit, slice.Bits());
  EXPECT_EQ(found.DecodedBytes, 4u);
  std::vector<uint8_t> joined = slice.Bytes();
  MakeFollowable(joined, found);
  EXPECT_EQ(joined.size(), slice.Bytes().size() + 5);
  EXPECT_EQ(InflateRaw(Concat(joined, NextStream())),
            (std::vector<uint8_t>{'s', 1, 2, 3, 'n', 200, 'x'}));
}

TEST(MakeFollowable, SeveralJoinedSlicesInARow) {
  // Each slice's end at another bit, the last one left final.
  std::vector<uint8_t> stream, expected;
  for (int n = 0; n < 8; ++n) {
    TBitWriter slice;
    const std::vector<uint8_t> literals(static_cast<std::size_t>(n), static_cast<uint8_t>(150 + n));
    FixedBlock(slice, true, literals);
    std::vector<uint8_t> bytes = slice.Bytes();
    MakeFollowable(bytes, FindFinalBlock(bytes.data(), bytes.size()));
    stream = Concat(stream, bytes);
    expected.insert(expected.end(), literals.begin(), literals.end());
  }
  expected.insert(expected.end(), {'n', 200, 'x'});
  EXPECT_EQ(InflateRaw(Concat(stream, NextStream())), expected);
}

TEST(FindFinalBlock, RefusesBrokenStreams) {
  TBitWriter whole;
  FixedBlock(whole, false, {'a'});
  FixedBlock(whole, true, {'b', 'c', 'd'});
  const std::vector<uint8_t>& bytes = whole.Bytes();
  // Cut short: no final block's end.
  EXPECT_THROW(FindFinalBlock(bytes.data(), bytes.size() - 2), TEncodeError);
  // Only non-final blocks.
  TBitWriter open;
  FixedBlock(open, false, {'a'});
  EXPECT_THROW(FindFinalBlock(open.Bytes().data(), open.Bytes().size()), TEncodeError);
  // Block type 11 does not exist.
  const std::vector<uint8_t> reserved{0x07};
  EXPECT_THROW(FindFinalBlock(reserved.data(), reserved.size()), TEncodeError);
}

}  // namespace
}  // namespace korvane::test
