// Raw deflate streams compressed apart, made to follow one another as one.
//
// A whole-buffer compressor ends each stream it writes with a final block
// (BFINAL set) and pads the last byte. Laid one after another such streams
// would end the decoder at the first one. A slice that is to be followed
// therefore has its last block's BFINAL bit cleared and gets an empty stored
// block behind that block's end-of-block code: the stored block's three
// header bits and its padding bring the stream to a byte boundary, and its
// LEN 0 / NLEN 0xFFFF carry no data, so the next slice starts on a byte of
// its own with a fresh block header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvane {

// Bit positions in a raw deflate stream, counted from bit 0 of its first
// byte (deflate fills each byte from its least significant bit).
struct TFinalBlock {
  // The first bit of the final block's header: its BFINAL bit.
  std::size_t HeaderBit = 0;
  // The bit just after the final block's end-of-block code (or after a
  // stored block's data): where the stream ends, before any padding.
  std::size_t EndBit = 0;
  // Bytes the stream decodes to.
  std::size_t DecodedBytes = 0;
};

// Decodes a complete raw deflate stream (zlib's inflate, stopping at every
// block boundary) and says where its final block starts and where it ends.
// Throws TEncodeError when the bytes are not one complete stream.
TFinalBlock FindFinalBlock(const uint8_t* data, std::size_t size);

// Turns the complete raw deflate stream held in `stream`, whose final block
// is `last`, into one that a further stream may follow: the bytes past
// last.EndBit are dropped and its padding bits cleared, BFINAL cleared, and
// an empty stored block appended, which leaves the stream on a byte
// boundary.
void MakeFollowable(std::vector<uint8_t>& stream, const TFinalBlock& last);

}  // namespace korvane
