// LZW codes of the GIF image data; see gif_lzw.h.
#include "gif_lzw.h"

#include <algorithm>

namespace korvane {

TGifLzwEncoder::TGifLzwEncoder(int bitsPerPixel, std::vector<uint8_t>& out)
    : out_(out),
      codeSize_(std::max(bitsPerPixel, 2)),
      clearCode_(1 << codeSize_),
      endCode_(clearCode_ + 1),
      slots_(std::size_t{1} << kSlotBits, kEmpty) {
  out_.push_back(static_cast<uint8_t>(codeSize_));
  // Room for 64 sub-blocks and the bytes of one more code.
  packed_.resize(64 * kBlock + 8);
  nextCode_ = endCode_ + 1;
  codeBits_ = codeSize_ + 1;
  codeLimit_ = 1 << codeBits_;
  Send(clearCode_);
}

void TGifLzwEncoder::FlushBlocks(bool all) {
  std::size_t at = 0;
  while (packedCount_ - at >= kBlock || (all && at < packedCount_)) {
    const std::size_t n = std::min(kBlock, packedCount_ - at);
    out_.push_back(static_cast<uint8_t>(n));
    out_.insert(out_.end(), packed_.begin() + at, packed_.begin() + at + n);
    at += n;
  }
  std::copy(packed_.begin() + at, packed_.begin() + packedCount_, packed_.begin());
  packedCount_ -= at;
}

// Packs one code at the current width. The width grows after a code is sent
// once the next code to be made no longer fits in it; the clear code is
// sent when the table is full, before that could happen past 12 bits.
void TGifLzwEncoder::Send(int code) {
  bitBuffer_ |= static_cast<uint32_t>(code) << bitCount_;
  bitCount_ += codeBits_;
  while (bitCount_ >= 8) {
    packed_[packedCount_++] = static_cast<uint8_t>(bitBuffer_);
    bitBuffer_ >>= 8;
    bitCount_ -= 8;
  }
  if (packedCount_ >= 64 * kBlock) FlushBlocks(false);
  if (nextCode_ >= codeLimit_) codeLimit_ = 1 << ++codeBits_;
}

void TGifLzwEncoder::ClearTable() {
  std::fill(slots_.begin(), slots_.end(), kEmpty);
  nextCode_ = endCode_ + 1;
  codeBits_ = codeSize_ + 1;
  codeLimit_ = 1 << codeBits_;
}

void TGifLzwEncoder::Add(const uint8_t* indices, std::size_t count) {
  std::size_t i = 0;
  if (count == 0) return;
  int current = current_;
  if (current == kNoCode) current = indices[i++];
  uint32_t* const slots = slots_.data();
  constexpr uint32_t kMask = (uint32_t{1} << kSlotBits) - 1;
  for (; i < count; ++i) {
    const uint8_t index = indices[i];
    const uint32_t key = static_cast<uint32_t>(current) << 8 | index;
    uint32_t slot = SlotOf(key);
    uint32_t entry;
    while ((entry = slots[slot]) != kEmpty && entry >> 12 != key) slot = (slot + 1) & kMask;
    if (entry != kEmpty) {
      current = static_cast<int>(entry & 0xFFF);
      continue;
    }
    Send(current);
    current = index;
    if (nextCode_ >= kMaxCode) {
      Send(clearCode_);
      ClearTable();
    } else {
      slots[slot] = key << 12 | static_cast<uint32_t>(nextCode_++);
    }
  }
  current_ = current;
}

void TGifLzwEncoder::Finish() {
  if (current_ != kNoCode) Send(current_);
  Send(endCode_);
  if (bitCount_ > 0) packed_[packedCount_++] = static_cast<uint8_t>(bitBuffer_);
  bitBuffer_ = 0;
  bitCount_ = 0;
  FlushBlocks(true);
  out_.push_back(0);  // the empty block that ends the data
}

}  // namespace korvane
