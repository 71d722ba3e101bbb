// GIF writing into memory.
//
// Every file has the same layout: version 87a
// unless a graphic control extension is needed, a screen descriptor with no
// global table (packed byte 0x77), one image with its own local table padded
// to a power of two, then the trailer. The image data comes from our own LZW
// coder (gif_lzw.h), which codes a row straight from the image's bytes.
#include "gif_writer.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <string>

#include "color_table_search.h"
#include "errors.h"
#include "gif_lzw.h"
#include "image_limits.h"
#include "row_bands.h"

namespace korvane {
namespace {

void PutWord(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

// The smallest b >= 1 with 2^b at or above the entry count.
int TableBits(std::size_t count) {
  int bits = 1;
  while ((std::size_t{1} << bits) < count) ++bits;
  return bits;
}

// Logical screen: the image's size, no global table, 8 bits per primary
// (colour resolution 7), table size field 7, background 0, no aspect ratio.
void PutHeader(std::vector<uint8_t>& out, const TBitmap& image, bool version89a) {
  for (const char* c = version89a ? "GIF89a" : "GIF87a"; *c != 0; ++c) {
    out.push_back(static_cast<uint8_t>(*c));
  }
  PutWord(out, image.Width());
  PutWord(out, image.Height());
  out.push_back(0x77);
  out.push_back(0);
  out.push_back(0);
}

// A graphic control extension naming the transparent index: no disposal, no
// user input, no delay.
void PutTransparency(std::vector<uint8_t>& out, int index) {
  const uint8_t block[] = {0x21, 0xF9, 4, 0x01, 0, 0, static_cast<uint8_t>(index), 0};
  out.insert(out.end(), block, block + sizeof block);
}

// Image descriptor at (0, 0), not interlaced, with a local table of 2^bits
// entries: the image's own, then black.
void PutDescriptorAndTable(std::vector<uint8_t>& out, const TBitmap& image, int bits) {
  out.push_back(0x2C);
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, image.Width());
  PutWord(out, image.Height());
  out.push_back(static_cast<uint8_t>(0x80 | (bits - 1)));
  const auto& table = image.ColorTable();
  for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
    const TRGBQuad entry = i < table.size() ? table[i] : TRGBQuad{};
    out.push_back(entry.Red);
    out.push_back(entry.Green);
    out.push_back(entry.Blue);
  }
}

// The first index that is written as 0. The written table holds 2^b
// entries, the image's own followed by black padding. A 1- or 4-bit index
// below 2^b is a valid GIF index that shows that black, as the same image's
// PNG shows it; only an index at or beyond 2^b, which the code size cannot
// encode, becomes 0. An 8-bit index beyond the image's own entries becomes 0
// as well, so that it never shows the padding.
std::size_t FirstUnwrittenIndex(const TBitmap& image, int tableBits) {
  if (BitsPerPixel(image.PixelFormat()) == 8) return image.ColorTable().size();
  return std::size_t{1} << tableBits;
}

// GIF has one transparent entry and no partial alpha. Of a table with
// alpha (HasAlpha), every entry under half alpha is shown by the first of
// them, which becomes the transparent one; the others are written opaque.
std::optional<std::size_t> FirstEntryUnderHalfAlpha(const TBitmap& image) {
  if (!image.HasAlpha()) return std::nullopt;
  const auto& table = image.ColorTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].Reserved < 128) return i;
  }
  return std::nullopt;
}

// How the rows of an image are coded: the written table's bits, the first
// index written as 0, the index each entry is written as, and whether an
// 8-bit row whose every index has an entry can be coded as it stands.
struct TRowCoding {
  explicit TRowCoding(const TBitmap& image)
      : TableBits(korvane::TableBits(image.ColorTable().size())),
        Limit(FirstUnwrittenIndex(image, TableBits)),
        Clear(FirstEntryUnderHalfAlpha(image)),
        AsItStands(BitsPerPixel(image.PixelFormat()) == 8 && Limit >= 256 && !Clear) {
    for (std::size_t i = 0; i < 256; ++i) Written[i] = static_cast<uint8_t>(i);
    if (!Clear) return;
    const auto& table = image.ColorTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (table[i].Reserved < 128) Written[i] = static_cast<uint8_t>(*Clear);
    }
  }

  int TableBits;
  std::size_t Limit;
  std::optional<std::size_t> Clear;
  uint8_t Written[256];
  bool AsItStands;
};

// One row as one index per byte; indices from the limit on become 0.
void UnpackRow(const TBitmap& image, int y, const TRowCoding& coding, uint8_t* out) {
  const uint8_t* row = image.ScanLine(y);
  const int bits = BitsPerPixel(image.PixelFormat());
  for (int x = 0; x < image.Width(); ++x) {
    const unsigned index = IndexAt(row, x, bits);
    out[x] = index < coding.Limit ? coding.Written[index] : 0;
  }
}

void PutImage(std::vector<uint8_t>& out, const TBitmap& image, TReductionHost* events) {
  const TRowCoding coding(image);
  PutDescriptorAndTable(out, image, coding.TableBits);
  std::vector<uint8_t> line(coding.AsItStands ? 0 : static_cast<std::size_t>(image.Width()));
  TGifLzwEncoder lzw(coding.TableBits, out);
  TRowBands bands(events, image.Width());
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* row = image.ScanLine(y);
    if (!coding.AsItStands) {
      UnpackRow(image, y, coding, line.data());
      row = line.data();
    }
    lzw.Add(row, static_cast<std::size_t>(image.Width()));
    bands.RowDone();
  }
  lzw.Finish();
}

void CheckEncodable(const TBitmap& image) {
  if (!image.Empty() && !IsIndexed(image.PixelFormat())) {
    throw TEncodeError("GIF needs an indexed image, not one of " +
                       std::to_string(BitsPerPixel(image.PixelFormat())) + " bits per pixel");
  }
  if (image.Width() > kMaxImageSide || image.Height() > kMaxImageSide) {
    throw TEncodeError("an image of " + std::to_string(image.Width()) + " x " +
                       std::to_string(image.Height()) +
                       " pixels is too large for GIF (at most 65535 on each side)");
  }
}

// Everything before the image data: header, transparency extension and
// the image descriptor with its table; false for an image without pixels,
// which has none of the last two.
bool PutFront(std::vector<uint8_t>& out, const TBitmap& image) {
  CheckEncodable(image);
  std::optional<std::size_t> transparentIndex;
  if (image.HasAlpha() && !image.Empty()) {
    transparentIndex = FirstEntryUnderHalfAlpha(image);
  } else if (image.Transparent() && !image.Empty()) {
    transparentIndex = LastEntryOfColor(image.ColorTable(), image.TransparentColor());
  }
  // Version 89a is needed only for the extension; everything else is 87a.
  PutHeader(out, image, transparentIndex.has_value());
  if (image.Empty()) return false;
  if (transparentIndex) PutTransparency(out, static_cast<int>(*transparentIndex));
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeGif(const TBitmap& image, TReductionHost* events) {
  std::vector<uint8_t> out;
  if (PutFront(out, image)) PutImage(out, image, events);
  out.push_back(0x3B);
  return out;
}

// The rows are copied as the coder reads them, one index per byte, into
// bands of about TRowBands' size; the coder thread takes whole bands from
// the queue. At Finish the calling thread takes over the coder between two
// bands and codes the rest itself, giving the events after each band as
// EncodeGif does.
struct TBandGifEncoder::TState {
  explicit TState(const TBitmap& image)
      : Width(image.Width()),
        Height(image.Height()),
        Coding(image),
        BandRows(TRowBands(nullptr, image.Width()).Rows()) {
    if (!PutFront(Out, image)) throw TEncodeError("a GIF band encoder needs an image with pixels");
    PutDescriptorAndTable(Out, image, Coding.TableBits);
    Lzw.emplace(Coding.TableBits, Out);
  }

  void Code() noexcept {
    for (;;) {
      std::vector<uint8_t> band;
      {
        std::unique_lock<std::mutex> lock(Mutex);
        Wake.wait(lock, [&] { return !Bands.empty() || Stopping; });
        if (Stopping) return;
        band = std::move(Bands.front());
        Bands.pop_front();
      }
      try {
        Lzw->Add(band.data(), band.size());
      } catch (...) {
        Error = std::current_exception();
        return;
      }
    }
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Stopping = true;
    }
    Wake.notify_all();
    if (Coder.joinable()) Coder.join();
  }

  void HandOver() {
    if (Filling.empty()) return;
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Bands.push_back(std::move(Filling));
    }
    Wake.notify_all();
    Filling = std::vector<uint8_t>();
    FillingRows = 0;
  }

  const int Width, Height;
  const TRowCoding Coding;
  const int BandRows;
  std::vector<uint8_t> Out;
  std::optional<TGifLzwEncoder> Lzw;  // codes into Out
  int Rows = 0;                       // rows added
  std::vector<uint8_t> Filling;       // the band being filled
  int FillingRows = 0;

  std::mutex Mutex;
  std::condition_variable Wake;
  std::deque<std::vector<uint8_t>> Bands;  // under Mutex
  bool Stopping = false;                   // under Mutex
  std::exception_ptr Error;                // the coder's, read after it is joined
  std::jthread Coder;                      // joined by Stop, and on any path that skips it
};

TBandGifEncoder::TBandGifEncoder(const TBitmap& image) : state_(std::make_unique<TState>(image)) {
  try {
    state_->Coder = std::jthread([state = state_.get()] { state->Code(); });
  } catch (const std::system_error&) {
    // No thread: the calling thread codes every band at Finish.
  }
}

TBandGifEncoder::~TBandGifEncoder() { state_->Stop(); }

void TBandGifEncoder::AddRows(const TBitmap& image, int rows) {
  TState& s = *state_;
  if (image.Width() != s.Width || rows > s.Height) {
    throw std::logic_error("TBandGifEncoder: rows of another image");
  }
  for (; s.Rows < rows; ++s.Rows) {
    const std::size_t at = s.Filling.size();
    if (at == 0) s.Filling.reserve(static_cast<std::size_t>(s.Width) * s.BandRows);
    s.Filling.resize(at + static_cast<std::size_t>(s.Width));
    if (s.Coding.AsItStands) {
      std::memcpy(s.Filling.data() + at, image.ScanLine(s.Rows), static_cast<std::size_t>(s.Width));
    } else {
      UnpackRow(image, s.Rows, s.Coding, s.Filling.data() + at);
    }
    if (++s.FillingRows == s.BandRows) s.HandOver();
  }
}

std::vector<uint8_t> TBandGifEncoder::Finish(TReductionHost* events) {
  TState& s = *state_;
  if (s.Rows != s.Height) {
    throw std::logic_error("TBandGifEncoder: finished after " + std::to_string(s.Rows) + " of " +
                           std::to_string(s.Height) + " rows");
  }
  s.HandOver();
  s.Stop();
  if (s.Error) std::rethrow_exception(s.Error);
  TRowBands bands(events, 1);
  while (!s.Bands.empty()) {
    s.Lzw->Add(s.Bands.front().data(), s.Bands.front().size());
    s.Bands.pop_front();
    bands.Yield();
  }
  s.Lzw->Finish();
  s.Out.push_back(0x3B);
  return std::move(s.Out);
}

}  // namespace korvane
