// The LZW image data of a GIF: the code size byte, then the variable-length
// codes packed from the lowest bit up into sub-blocks of at most 255 bytes,
// then the empty block that ends them.
//
// The codes are the classic greedy ones: the longest string already in the
// table is sent, the string one pixel longer becomes the next code, the
// width grows when the next code no longer fits, and a clear code starts
// the table afresh once code 4095 would be reached. The pixels are fed row
// by row; the stream does not depend on where the rows end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvane {

class TGifLzwEncoder {
 public:
  // Appends to out, starting with the code size byte: bitsPerPixel, but at
  // least 2. Every index given later must be below 2^codeSize.
  TGifLzwEncoder(int bitsPerPixel, std::vector<uint8_t>& out);

  // Codes the next pixels of the image (one index per byte).
  void Add(const uint8_t* indices, std::size_t count);

  // Sends the pending string and the end code, and closes the sub-blocks.
  // An image of no pixels gets only the clear and end codes.
  void Finish();

 private:
  void Send(int code);
  void ClearTable();
  // Moves the whole sub-blocks of packed bytes to out_; with `all`, the
  // last, shorter one too.
  void FlushBlocks(bool all);

  static constexpr int kMaxCode = 4095;
  static constexpr int kNoCode = -1;

  std::vector<uint8_t>& out_;
  int codeSize_;
  int clearCode_;
  int endCode_;
  int nextCode_;
  int codeBits_;
  int codeLimit_;  // 1 << codeBits_
  int current_ = kNoCode;
  uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;
  // Packed bytes not yet framed into sub-blocks of 255.
  static constexpr std::size_t kBlock = 255;
  std::vector<uint8_t> packed_;
  std::size_t packedCount_ = 0;
  // The strings made since the last clear: open addressing over 8192 slots,
  // each holding key << 12 | code (the key, prefix code << 8 | next index,
  // takes 20 bits), kEmpty when free. At most 4093 strings are made between
  // two clears, so the table stays at most half full; its 32 KiB stay in
  // the first-level cache, where a direct table of all 2^20 keys would not.
  static constexpr int kSlotBits = 13;
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;
  static uint32_t SlotOf(uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kSlotBits); }
  std::vector<uint32_t> slots_;
};

}  // namespace korvane
