// One conversion with no files: decode from memory, reduce, encode to
// memory. Shared by the whole-conversion fuzz target and the regression
// replay, so that an input the fuzzer kept reproduces in the test run.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bitmap.h"
#include "declared_size.h"

namespace korvane::fuzz {

// The decoder the kind names; throws what it throws.
TBitmap DecodeAs(TFileKind kind, std::span<const uint8_t> data, const std::string& name);

// Decodes as the kind says, reduces a direct-color image to 16 colors
// (dither chosen by the input's length, so that every mode gets inputs
// without a control byte that would spoil the seed files), then encodes the
// result as GIF and, packed to 4 bits, as PNG. An image without pixels stops
// after decoding, as the flow skips it. Throws TKorvaneError for a file that
// cannot be converted.
void ConvertInMemory(TFileKind kind, std::span<const uint8_t> data, const std::string& name);

}  // namespace korvane::fuzz
