#include "wide_text.h"

#include <climits>
#include <stdexcept>

#include "win_owners.h"

namespace korvane {

namespace {

int CheckedLength(std::size_t length) {
  if (length > static_cast<std::size_t>(INT_MAX))
    throw std::length_error("text too long to convert");
  return static_cast<int>(length);
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (wide <= 0) throw std::runtime_error("cannot convert a text from UTF-8");
  std::wstring result(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), wide);
  return result;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  const int narrow =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (narrow <= 0) throw std::runtime_error("cannot convert a text to UTF-8");
  std::string result(static_cast<std::size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), narrow, nullptr, nullptr);
  return result;
}

namespace {

bool IsLongOrDeviceForm(std::wstring_view path) {
  return path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\");
}

// The full path the system makes of a name (against the working folder for
// a relative one), with backslashes only; empty when it cannot make one.
std::wstring FullPath(const std::wstring& wide) {
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return {};
  full.resize(written);
  return full;
}

// The long form takes every character literally, a slash included: it is
// made only of a full path.
std::wstring LongForm(const std::wstring& full) {
  if (IsLongOrDeviceForm(full)) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace

std::wstring SystemPath(const std::string& name) {
  std::wstring wide = WideFromUtf8(name);
  if (IsLongOrDeviceForm(wide)) return wide;
  // The limit applies to the full path the system makes of a name, not to
  // the name as typed: a short relative name in a deep working folder needs
  // the long form as much as a long absolute name does.
  const std::wstring full = FullPath(wide);
  if (full.empty()) return wide;  // the call that uses it reports the error
  // Room for the 8.3 part a folder name must leave below MAX_PATH.
  if (full.size() < MAX_PATH - 12) return wide;
  return LongForm(full);
}

std::wstring FullSystemPath(const std::string& name) {
  std::wstring wide = WideFromUtf8(name);
  if (IsLongOrDeviceForm(wide)) return wide;
  const std::wstring full = FullPath(wide);
  return full.empty() ? wide : LongForm(full);
}

std::string SystemErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const TLocalMemory<wchar_t*> owned(buffer);
  if (length == 0 || !buffer) return "system error " + std::to_string(error);
  std::wstring text(buffer, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  return Utf8FromWide(text);
}

}  // namespace korvane
