/*
 * Converts text between UTF-8 and UTF-16 by calling the Windows function twice: first without a
 * buffer to learn the length, then to fill a string of just that size. Both directions throw on
 * malformed input.
 */
#include "wide_text.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace korvane::win {

std::wstring ToWide(std::string_view utf8) {
  // Windows treats an input length of zero as an error, so empty text is answered before the call.
  if (utf8.empty()) return {};
  if (utf8.size() > INT_MAX) throw std::length_error("text too long for Windows");
  const int size = int(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length <= 0) throw std::runtime_error("text is not valid UTF-8");
  std::wstring wide(std::size_t(length), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length) != length) {
    throw std::runtime_error("text is not valid UTF-8");
  }
  return wide;
}

std::string ToUtf8(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  if (utf16.size() > INT_MAX) throw std::length_error("text too long for Windows");
  const int size = int(utf16.size());
  // The length here is in bytes: a euro sign is one UTF-16 unit but three bytes. An unpaired
  // surrogate gives 0 and throws.
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), size, nullptr, 0,
                                         nullptr, nullptr);
  if (length <= 0) throw std::runtime_error("text is not valid UTF-16");
  std::string utf8(std::size_t(length), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), size, utf8.data(), length,
                          nullptr, nullptr) != length) {
    throw std::runtime_error("text is not valid UTF-16");
  }
  return utf8;
}

}  // namespace korvane::win
