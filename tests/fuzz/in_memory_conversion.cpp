#include "in_memory_conversion.h"

#include "NColorReduction.h"
#include "alpha_reduction.h"
#include "bmp_reader.h"
#include "gif_writer.h"
#include "jpeg_reader.h"
#include "pack_to_4bit.h"
#include "png_reader.h"
#include "png_writer.h"
#include "recording_host.h"

namespace korvane::fuzz {

namespace {

constexpr int kColors = 16;

}  // namespace

// Every other input size keeps transparency, which takes the reduction with
// alpha where a pixel shows through.
bool KeepsAlpha(std::span<const uint8_t> data) { return data.size() / 3 % 2 == 1; }

TBitmap DecodeAs(TFileKind kind, std::span<const uint8_t> data, const std::string& name) {
  switch (kind) {
    case TFileKind::Bmp: return ReadBmp(data, name, nullptr, KeepsAlpha(data));
    case TFileKind::Png: return ReadPng(data, name, nullptr, KeepsAlpha(data));
    case TFileKind::Jpeg: return ReadJpeg(data, name);
    case TFileKind::Unknown: break;
  }
  return TBitmap();
}

void ConvertInMemory(TFileKind kind, std::span<const uint8_t> data, const std::string& name) {
  TBitmap image = DecodeAs(kind, data, name);
  if (image.Empty()) return;

  const bool reduced = !IsIndexed(image.PixelFormat());
  if (reduced) {
    // K-means stays on, as it is by default, since it is a stage of its own
    // with its own arithmetic.
    test::TRecordingHost host;
    const auto mode = static_cast<TDitherMode>(data.size() % 3);
    if (HasTranslucentPixel(image)) {
      ReduceColorsWithAlpha(image, kColors, mode, host);
    } else {
      image.SetHasAlpha(false);
      ReduceColors(image, kColors, mode, host);
    }
  }
  EncodeGif(image);
  // The flow packs only what it reduced; an indexed input keeps its depth.
  if (reduced) PackTo4Bit(image);
  EncodePng(image);
}

}  // namespace korvane::fuzz
