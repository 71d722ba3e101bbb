/*
 * Reads and writes whole files through Win32 handles, each in a single ReadFile or WriteFile call.
 * The byte count of such a call is a 32-bit DWORD, so a larger size is cut by the cast, no longer
 * matches the count moved, and throws.
 */
#include <windows.h>

#include <stdexcept>

#include "whole_files.h"
#include "wide_text.h"
#include "win_owners.h"

namespace korvane::test {

void WriteFileBytes(const std::string& name, std::string_view bytes) {
  TWindowsHandle file(CreateFileW(SystemPath(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  // The chain stops at the first failure, and closing comes last so that its error is reported
  // too. CREATE_ALWAYS has emptied an existing file by then, so a failed write does not bring back
  // the old contents.
  if (!file.Valid() ||
      !WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size() || file.Close() != 0) {
    throw std::runtime_error("cannot write " + name);
  }
}

std::vector<uint8_t> ReadFileBytes(const std::string& name) {
  TWindowsHandle file(CreateFileW(SystemPath(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) throw std::runtime_error("cannot open " + name);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) throw std::runtime_error("cannot size " + name);
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
  DWORD got = 0;
  // An empty file skips the read and returns an empty vector.
  if (!bytes.empty() &&
      (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
       got != bytes.size())) {
    throw std::runtime_error("cannot read " + name);
  }
  return bytes;
}

std::string ReadFileText(const std::string& name) {
  const std::vector<uint8_t> bytes = ReadFileBytes(name);
  return {bytes.begin(), bytes.end()};
}

bool FileExists(const std::string& name) {
  // True for a folder as well.
  return GetFileAttributesW(SystemPath(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace korvane::test
