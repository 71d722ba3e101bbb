/*
 * Reads and writes whole files through binary streams, turning a failed stream into an exception
 * that names the file.
 */
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "whole_files.h"

namespace korvane::test {

void WriteFileBytes(const std::string& name, std::string_view bytes) {
  std::ofstream file(name, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // This covers a failed open too: write does nothing on a failed stream and leaves it failed.
  if (!file) throw std::runtime_error("cannot write " + name);
}

std::vector<uint8_t> ReadFileBytes(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + name);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string ReadFileText(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + name);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool FileExists(const std::string& name) {
  struct stat info {};
  // Folders count as existing too, and a link counts only if its target exists.
  return stat(name.c_str(), &info) == 0;
}

}  // namespace korvane::test
