#include "format_line.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

namespace korvane {

std::string FormatLine(const char* format, ...) {
  // Every line the driver writes fits here; a longer one is printed again
  // into a string of its own length rather than read past the buffer.
  char buffer[256];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    throw std::runtime_error(std::string("cannot format the log line \"") + format + "\"");
  }
  const auto length = static_cast<std::size_t>(n);
  if (length < sizeof buffer) {
    va_end(again);
    return std::string(buffer, length);
  }
  std::string line(length, '\0');
  // The string's own terminating null takes vsnprintf's.
  std::vsnprintf(line.data(), length + 1, format, again);
  va_end(again);
  return line;
}

}  // namespace korvane
