/*
 * Gives tests scratch folders and whole-file reads and writes. Names arrive as UTF-8 and go
 * through SystemPath before each system call, while names coming back are converted with
 * Utf8FromWide. A scratch folder is created by the constructor and removed by the destructor.
 * Failed creation, reading or writing throws std::runtime_error, but removal reports nothing,
 * since it runs in a destructor.
 */
#include "windows_test_support.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "wide_text.h"

namespace korvane::test {

namespace {

// Depth first, because RemoveDirectoryW only removes an empty folder. The path must already be in
// system form, as children are appended to it directly.
void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // Following these two entries would recurse into the same folder or climb to its parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        // DeleteFileW refuses a read-only file, so the attribute is cleared first.
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(find, &entry));
    // The open search holds the folder, so it must end before the folder can be removed.
    FindClose(find);
  }
  RemoveDirectoryW(path.c_str());
}

}  // namespace

TWindowsTempDir::TWindowsTempDir() {
  wchar_t temp[MAX_PATH + 1];
  // On success the length excludes the terminator; a buffer that is too small yields the larger
  // size needed.
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
  std::string base = Utf8FromWide(std::wstring(temp, length));
  while (!base.empty() && base.back() == '\\') base.pop_back();
  static unsigned sequence = 0;
  // Process id and counter keep folders apart: the second one in process 4120 ends in
  // "korvane-win-4120-1".
  path_ = base + "\\korvane-win-" + std::to_string(GetCurrentProcessId()) + "-" +
          std::to_string(sequence++);
  MakeFolder(path_);
}

TWindowsTempDir::~TWindowsTempDir() { RemoveTree(SystemPath(path_)); }

std::vector<std::string> TWindowsTempDir::EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW(SystemPath(folder + "\\*").c_str(), &entry);
  // A missing folder gives the same empty list as an empty one.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = Utf8FromWide(entry.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

void MakeFolder(const std::string& name) {
  if (!CreateDirectoryW(SystemPath(name).c_str(), nullptr)) {
    throw std::runtime_error("cannot create folder " + name + ": " + SystemErrorText(GetLastError()));
  }
}

void WriteWholeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  TWindowsHandle file(CreateFileW(SystemPath(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (!file.Valid() ||
      !WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    throw std::runtime_error("cannot write " + name);
  }
}

std::vector<uint8_t> ReadWhole(const std::string& name) {
  TWindowsHandle file(CreateFileW(SystemPath(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) throw std::runtime_error("cannot open " + name);
  LARGE_INTEGER size{};
  GetFileSizeEx(file.Get(), &size);
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
  DWORD got = 0;
  if (!bytes.empty() &&
      (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
       got != bytes.size())) {
    throw std::runtime_error("cannot read " + name);
  }
  return bytes;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> TestData(const std::string& relative) {
  return ReadWhole(std::string(KORVANE_TESTDATA_DIR) + "/" + relative);
}

}  // namespace korvane::test
