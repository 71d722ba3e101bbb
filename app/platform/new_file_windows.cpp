// Exclusive file creation on Windows.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "errors.h"
#include "new_file.h"
#include "path_syntax.h"
#include "wide_text.h"

namespace korvane {
namespace {

[[noreturn]] void CannotCreate(const std::string& name, DWORD error) {
  throw TFileError(name + ": cannot create the file: " + SystemErrorText(error));
}

[[noreturn]] void CannotWrite(const std::string& name, DWORD error) {
  throw TFileError(name + ": cannot write the file: " + SystemErrorText(error));
}

bool NameExists(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// The name exists. A directory of that name is an error, anything else
// sends the caller on to the next name.
TCreateResult Existing(const std::string& name) {
  const DWORD attributes = GetFileAttributesW(SystemPath(name).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw TFileError(name + ": cannot create the file: a directory of that name exists");
  }
  return TCreateResult::NameTaken;
}

// Returns 0 or the error of WriteFile (a full disk among them).
DWORD WriteAll(HANDLE file, std::span<const uint8_t> data) {
  while (!data.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, data.data(), chunk, &written, nullptr)) return GetLastError();
    data = data.subspan(written);
  }
  return 0;
}

HANDLE CreateNew(const std::wstring& path, DWORD attributes) {
  return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
}

TCreateResult WriteExclusive(const std::string& name, std::span<const uint8_t> data) {
  const std::wstring path = SystemPath(name);
  TWindowsHandle file(CreateNew(path, FILE_ATTRIBUTE_NORMAL));
  if (!file.Valid()) {
    const DWORD error = GetLastError();
    if (NameExists(error)) return Existing(name);
    CannotCreate(name, error);
  }
  DWORD error = WriteAll(file.Get(), data);
  if (error == 0) error = file.Close();
  if (error != 0) {
    // The file is ours: it was created above and is removed before the error
    // leaves, so no half-written output stays.
    file.Close();
    DeleteFileW(path.c_str());
    CannotWrite(name, error);
  }
  return TCreateResult::Written;
}

// A hidden temporary file in the target folder, created under a name no
// other file has; the folder is the output's, so the final rename never
// crosses a volume.
std::wstring CreateTemporary(const std::string& name, TWindowsHandle& file) {
  static std::atomic<unsigned> sequence{0};
  const std::string directory = DirectoryPart(name);
  for (int attempt = 0;; ++attempt) {
    char tail[64];
    std::snprintf(tail, sizeof tail, ".korvane-%lu-%u.tmp", GetCurrentProcessId(),
                  sequence.fetch_add(1));
    const std::wstring path = SystemPath(directory + tail);
    HANDLE handle = CreateNew(path, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY);
    if (handle != INVALID_HANDLE_VALUE) {
      file.Reset(handle);
      return path;
    }
    const DWORD error = GetLastError();
    if (!NameExists(error) || attempt == 1000) CannotCreate(name, error);
  }
}

// Removes the temporary file when it has not become the output.
class TTemporaryFile {
 public:
  explicit TTemporaryFile(const std::string& name) : path_(CreateTemporary(name, file_)) {}
  ~TTemporaryFile() {
    file_.Close();
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  HANDLE Handle() const { return file_.Get(); }
  DWORD Close() { return file_.Close(); }
  const std::wstring& Path() const { return path_; }
  void Kept() { path_.clear(); }

 private:
  TWindowsHandle file_{INVALID_HANDLE_VALUE};
  std::wstring path_;
};

TCreateResult WriteRenamed(const std::string& name, std::span<const uint8_t> data) {
  TTemporaryFile temporary(name);
  DWORD error = WriteAll(temporary.Handle(), data);
  if (error == 0) error = temporary.Close();
  if (error != 0) CannotWrite(name, error);
  // Complete and closed: now it may be seen, under its own name only. The
  // rename refuses to replace a file that has the name, even one created a
  // moment ago by another program.
  if (!SetFileAttributesW(temporary.Path().c_str(), FILE_ATTRIBUTE_NORMAL)) {
    CannotCreate(name, GetLastError());
  }
  if (!MoveFileExW(temporary.Path().c_str(), SystemPath(name).c_str(), 0)) {
    error = GetLastError();
    if (NameExists(error)) return Existing(name);
    // A folder of that name refuses the rename with "access denied".
    if (error == ERROR_ACCESS_DENIED) Existing(name);
    CannotCreate(name, error);
  }
  temporary.Kept();
  return TCreateResult::Written;
}

}  // namespace

TCreateResult WriteNewFile(const std::string& name, std::span<const uint8_t> data,
                           TCreateMethod method) {
  if (method == TCreateMethod::OpenExclusive) return WriteExclusive(name, data);
  return WriteRenamed(name, data);
}

}  // namespace korvane
