// The BMP reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "bmp_reader.h"
#include "declared_size.h"
#include "fuzz_limits.h"
#include "fuzz_outcome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korvane;
  const std::span<const uint8_t> bytes(data, size);
  // The declared size is compared before ReadBmp runs, so an oversized header costs no decoding;
  // an image of exactly 4194304 pixels still goes through.
  if (fuzz::BmpDeclaredPixels(bytes) > fuzz::kDecodePixelCap) return 0;
  const std::string name = "fuzz.bmp";
  fuzz::RunExpectingCleanOutcome(name, [&] { ReadBmp(bytes, name); });
  return 0;
}
