// The PNG reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "declared_size.h"
#include "fuzz_limits.h"
#include "fuzz_outcome.h"
#include "png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korvane;
  const std::span<const uint8_t> bytes(data, size);
  if (fuzz::PngDeclaredPixels(bytes) > fuzz::kDecodePixelCap) return 0;
  const std::string name = "fuzz.png";
  fuzz::RunExpectingCleanOutcome(name, [&] { ReadPng(bytes, name); });
  // Transparency kept takes other transforms and row finishes.
  fuzz::RunExpectingCleanOutcome(name, [&] { ReadPng(bytes, name, nullptr, true); });
  return 0;
}
