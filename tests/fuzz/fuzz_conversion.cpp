// A whole conversion on arbitrary bytes: decode, reduce to 16 colors,
// encode as GIF and PNG, all in memory.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "declared_size.h"
#include "fuzz_limits.h"
#include "fuzz_outcome.h"
#include "in_memory_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korvane;
  const std::span<const uint8_t> bytes(data, size);
  const fuzz::TFileKind kind = fuzz::KindByMagic(bytes);
  if (kind == fuzz::TFileKind::Unknown) return 0;
  if (fuzz::DeclaredPixels(kind, bytes) > fuzz::kConversionPixelCap) return 0;
  const std::string name = "fuzz-input";
  fuzz::RunExpectingCleanOutcome(name, [&] { fuzz::ConvertInMemory(kind, bytes, name); });
  return 0;
}
