#include "in_memory_conversion.h"

#include "NColorReduction.h"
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

TBitmap DecodeAs(TFileKind kind, std::span<const uint8_t> data, const std::string& name) {
  switch (kind) {
    case TFileKind::Bmp: return ReadBmp(data, name);
    case TFileKind::Png: return ReadPng(data, name);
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
    ReduceColors(image, kColors, mode, host);
  }
  EncodeGif(image);
  // The flow packs only what it reduced; an indexed input keeps its depth.
  if (reduced) PackTo4Bit(image);
  EncodePng(image);
}

}  // namespace korvane::fuzz
