// Writing a file under the first free name of a name sequence, safe against
// another program taking a name between the test and the creation.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "new_file.h"
#include "output_name.h"

namespace korvane {

// Called with each name just before the file is created under it; lets a
// test take the name at exactly that moment, as another program might.
using TBeforeCreate = std::function<void(const std::string& name)>;

// Writes data under the first free name of the sequence, from its current
// name on; a name that turns out taken at creation time sends it on to the
// next counter. Returns the name written. Throws TFileError as WriteNewFile.
std::string WriteUnderFreeName(TNameSequence& names, std::span<const uint8_t> data,
                               const TBeforeCreate& beforeCreate = {},
                               TCreateMethod method = TCreateMethod::Automatic);

}  // namespace korvane
