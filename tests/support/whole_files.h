// Whole files written and read back in one call. Names are UTF-8, as the
// program keeps them; on Windows any length is reached.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

// Creates or replaces the file; throws std::runtime_error when it cannot.
void WriteFileBytes(const std::string& name, std::string_view bytes);
inline void WriteFileBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  WriteFileBytes(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
// Throws std::runtime_error when the file cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& name);
std::string ReadFileText(const std::string& name);
bool FileExists(const std::string& name);

// A text's bytes.
inline std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace korvane::test
