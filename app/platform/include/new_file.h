// Creating an output file without ever replacing one, and without leaving a
// partial file behind when writing fails.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace korvane {

enum class TCreateMethod {
  // LinkTemporary where the file system offers it, else OpenExclusive.
  Automatic,
  // Written whole into a temporary file in the target directory (unnamed on
  // Linux, hidden on Windows), then given the name in one step that fails if
  // the name exists: no other program ever sees the file half-written.
  LinkTemporary,
  // Created under the name only if it does not exist, written, and removed
  // again if writing fails.
  OpenExclusive,
};

enum class TCreateResult {
  Written,
  NameTaken,  // something other than a directory has the name; nothing written
};

// Writes data as a new file of that name. Throws TFileError naming the file
// when it cannot be created (the directory is missing or not writable, or a
// directory has that name) or written; no file is left behind then.
TCreateResult WriteNewFile(const std::string& name, std::span<const uint8_t> data,
                           TCreateMethod method = TCreateMethod::Automatic);

}  // namespace korvane
