/*
 * Creates, lists and deletes a test's folder through wide Win32 calls, converting between UTF-8
 * and UTF-16 at each call. The constructor settles on a free name and keeps it in path_. File and
 * Entries build on that path, and the destructor hands it to a recursive delete that leaves behind
 * whatever Windows will not let go.
 */
#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "temp_dir.h"
#include "wide_text.h"

namespace korvane::test {

namespace {

// Read-only files go too: their attributes are cleared first.
void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // In a do loop, continue goes on to FindNextFileW, so the search still advances. Without
      // this skip the recursion would enter the folder itself and its parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(find, &entry));
    // An open search can keep the folder in use, so it ends before the folder is removed.
    FindClose(find);
  }
  RemoveDirectoryW(path.c_str());
}

std::string SystemTempFolder() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  // The result is 0 on failure and the needed size when the buffer is too small; neither is a
  // count of characters in temp.
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
  return Utf8FromWide(std::wstring(temp, length));
}

}  // namespace

TTempDir::TTempDir() : TTempDir(SystemTempFolder()) {}

TTempDir::TTempDir(const std::string& parent) {
  std::string base = parent;
  while (!base.empty() && base.back() == '\\') base.pop_back();
  // CreateDirectoryW says whether it made the folder, so a name another
  // test program holds is never shared.
  static unsigned sequence = 0;
  for (;;) {
    const std::string candidate = base + "\\korvane-test-" + std::to_string(GetCurrentProcessId()) +
                                  "-" + std::to_string(sequence++);
    if (CreateDirectoryW(SystemPath(candidate).c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
    // A taken name only moves on to the next number; any other error ends the search.
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      throw std::runtime_error("cannot create folder " + candidate + ": " +
                               SystemErrorText(GetLastError()));
    }
  }
}

// The \\?\ form reaches names beyond 260 characters at any depth.
TTempDir::~TTempDir() { RemoveTree(L"\\\\?\\" + WideFromUtf8(path_)); }

std::string TTempDir::File(const std::string& name) const { return path_ + "\\" + name; }

std::vector<std::string> TTempDir::EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW(SystemPath(folder + "\\*").c_str(), &entry);
  // A folder that cannot be searched gives an empty list, not an exception.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = Utf8FromWide(entry.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace korvane::test
