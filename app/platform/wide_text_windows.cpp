#include "wide_text.h"

#include <stdexcept>
#include <utility>

#include "win_owners.h"

namespace korvane {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text.push_back(char(code));
  } else if (code < 0x800) {
    text.push_back(char(0xC0 | (code >> 6)));
    text.push_back(char(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    text.push_back(char(0xE0 | (code >> 12)));
    text.push_back(char(0x80 | ((code >> 6) & 0x3F)));
    text.push_back(char(0x80 | (code & 0x3F)));
  } else {
    text.push_back(char(0xF0 | (code >> 18)));
    text.push_back(char(0x80 | ((code >> 12) & 0x3F)));
    text.push_back(char(0x80 | ((code >> 6) & 0x3F)));
    text.push_back(char(0x80 | (code & 0x3F)));
  }
}

void AppendUtf16(std::wstring& text, char32_t code) {
  if (code < 0x10000) {
    text.push_back(wchar_t(code));
  } else {
    text.push_back(wchar_t(0xD800 + ((code - 0x10000) >> 10)));
    text.push_back(wchar_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
  }
}

// The code (or lone surrogate) that starts at text[i], and its length in
// bytes; for an invalid sequence U+FFFD and the length of its longest valid
// beginning (at least 1), so each broken sequence gives one U+FFFD.
std::pair<char32_t, std::size_t> DecodeAt(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    // No overlong form; ED A0-BF, a lone surrogate's form, is taken.
    if (lead == 0xE0) low = 0xA0;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {kReplacement, 1};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= text.size()) return {kReplacement, k};
    const unsigned char next = byte(i + k);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return {kReplacement, k};
    code = (code << 6) | (next & 0x3F);
  }
  return {code, length};
}

}  // namespace

// Not the system's converters: they turn a lone surrogate into U+FFFD, and
// NTFS allows one in a name. A name read from the system (a drop, the
// command line, a folder's listing) would then name another file, or
// none. The surrogate is kept in the three bytes UTF-8 would give its value
// (the form known as WTF-8) and given back to the system as the same unit,
// so the file opens by its real name and its output is written beside it.
std::wstring WideFromUtf8(std::string_view text) {
  std::wstring result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto [code, length] = DecodeAt(text, i);
    AppendUtf16(result, code);
    i += length;
  }
  return result;
}

std::string Utf8FromWide(std::wstring_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t code = static_cast<char16_t>(text[i]);
    if (IsHighSurrogate(code) && i + 1 < text.size() &&
        IsLowSurrogate(static_cast<char16_t>(text[i + 1]))) {
      code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char16_t>(text[i + 1]) - 0xDC00);
      ++i;
    }
    AppendUtf8(result, code);
  }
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
