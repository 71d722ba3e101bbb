// Finding a raw deflate stream's final block with zlib's inflate, and making
// the stream followable; see deflate_join.h.
#include "deflate_join.h"

#include <zlib.h>

#include <climits>
#include <new>
#include <string>

#include "errors.h"

namespace korvane {
namespace {

constexpr int kWindowBits = 15;
constexpr std::size_t kSinkBytes = std::size_t{64} << 10;

// data_type after inflate(..., Z_BLOCK): the bits taken from the input but
// not used yet, plus these flags.
constexpr int kUnusedBitsMask = 63;
constexpr int kInFinalBlock = 64;
constexpr int kAtBlockBoundary = 128;

[[noreturn]] void Broken(const std::string& why) {
  throw TEncodeError("the compressed PNG image data is broken: " + why);
}

class TRawInflater {
 public:
  TRawInflater() {
    // Negative window bits: a raw stream, no zlib header or checksum.
    const int code = inflateInit2(&stream_, -kWindowBits);
    if (code == Z_MEM_ERROR) throw std::bad_alloc();
    if (code != Z_OK) Broken("zlib's inflate could not start (error " + std::to_string(code) + ")");
  }
  ~TRawInflater() { inflateEnd(&stream_); }
  TRawInflater(const TRawInflater&) = delete;
  TRawInflater& operator=(const TRawInflater&) = delete;

  z_stream& Stream() { return stream_; }

 private:
  z_stream stream_{};
};

}  // namespace

TFinalBlock FindFinalBlock(const uint8_t* data, std::size_t size) {
  if (size > UINT_MAX) Broken("a slice of " + std::to_string(size) + " bytes is too long");
  TRawInflater inflater;
  z_stream& stream = inflater.Stream();
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  // The decoded bytes are not kept: inflate holds the window it needs itself.
  std::vector<uint8_t> sink(kSinkBytes);
  TFinalBlock found;
  for (;;) {
    stream.next_out = sink.data();
    stream.avail_out = static_cast<uInt>(sink.size());
    const int code = inflate(&stream, Z_BLOCK);
    found.DecodedBytes += sink.size() - stream.avail_out;
    if (code != Z_OK && code != Z_BUF_ERROR) {
      if (code == Z_MEM_ERROR) throw std::bad_alloc();
      Broken(stream.msg != nullptr ? stream.msg : "inflate error " + std::to_string(code));
    }
    if ((stream.data_type & kAtBlockBoundary) == 0) {
      // Stopped short of a block boundary: only a full sink lets it go on.
      if (stream.avail_out == 0) continue;
      Broken("the deflate stream ends inside a block");
    }
    // At a block boundary the unused bits are fewer than 8, so this is the
    // exact bit where the last decoded block ended.
    const std::size_t consumed = size - stream.avail_in;
    const std::size_t bit =
        consumed * 8 - static_cast<std::size_t>(stream.data_type & kUnusedBitsMask);
    if ((stream.data_type & kInFinalBlock) != 0) {
      found.EndBit = bit;
      return found;
    }
    // Not the final block's end yet: the next block's header starts here.
    found.HeaderBit = bit;
  }
}

void MakeFollowable(std::vector<uint8_t>& stream, const TFinalBlock& last) {
  stream.resize((last.EndBit + 7) / 8);
  const unsigned usedBits = static_cast<unsigned>(last.EndBit % 8);
  // Zero bits after the end-of-block code: they become the stored block's
  // header (BFINAL 0, type 00) and its padding.
  if (usedBits != 0) stream.back() &= static_cast<uint8_t>((1u << usedBits) - 1);
  stream[last.HeaderBit / 8] &= static_cast<uint8_t>(~(1u << (last.HeaderBit % 8)));
  // The stored block's 3 header bits fit in what is left of the last byte
  // when at least 3 bits are free; otherwise (no bit free at a byte boundary,
  // or only 1 or 2) they spill into one more byte of zeros.
  const unsigned freeBits = usedBits == 0 ? 0 : 8 - usedBits;
  if (freeBits < 3) stream.push_back(0x00);
  // LEN 0 and its ones' complement NLEN, least significant byte first.
  stream.insert(stream.end(), {0x00, 0x00, 0xFF, 0xFF});
}

}  // namespace korvane
