#include "version_banner.h"

#include <windows.h>
#include <winver.h>

#include <cstddef>
#include <vector>

#include "errors.h"
#include "wide_text.h"

namespace korvane::win {

namespace {

constexpr wchar_t kStringTable[] = L"\\StringFileInfo\\041103A4\\";

std::string ResourceError(const std::wstring& programPath, const std::string& problem) {
  return Utf8FromWide(programPath) + ": " + problem;
}

std::string QueryString(const std::vector<std::byte>& block, const std::wstring& programPath,
                        const wchar_t* name) {
  const std::wstring key = std::wstring(kStringTable) + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), key.c_str(), &value, &length) || value == nullptr) {
    throw TKorvaneError(
        ResourceError(programPath, "the version resource has no " + Utf8FromWide(name)));
  }
  // The length counts characters and may include the terminating zero.
  std::wstring_view text(static_cast<const wchar_t*>(value), length);
  while (!text.empty() && text.back() == L'\0') text.remove_suffix(1);
  return Utf8FromWide(text);
}

}  // namespace

std::wstring OwnExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) {
      throw TKorvaneError("cannot find the program's own file name: " +
                          SystemErrorText(GetLastError()));
    }
    // A full buffer means the name may have been cut: try a larger one.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::array<std::string, 3> ReadVersionBanner(const std::wstring& programPath) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(programPath.c_str(), &ignored);
  if (size == 0) throw TKorvaneError(ResourceError(programPath, "no version resource"));
  // The vector is the version buffer: it is released on every way out.
  std::vector<std::byte> block(size);
  if (!GetFileVersionInfoW(programPath.c_str(), 0, size, block.data())) {
    throw TKorvaneError(ResourceError(programPath, "the version resource cannot be read"));
  }
  const std::string description = QueryString(block, programPath, L"FileDescription");
  const std::string copyright = QueryString(block, programPath, L"LegalCopyright");
  const std::string productVersion = QueryString(block, programPath, L"ProductVersion");
  return {description + " " + productVersion, copyright, std::string()};
}

}  // namespace korvane::win
