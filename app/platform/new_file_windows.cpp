// Exclusive file creation on Windows.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "errors.h"
#include "new_file.h"
#include "new_file_hook_windows.h"
#include "path_syntax.h"
#include "wide_text.h"
#include "win_owners.h"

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

HANDLE CreateNew(const std::wstring& path, DWORD access, DWORD attributes) {
  return CreateFileW(path.c_str(), access, 0, nullptr, CREATE_NEW, attributes, nullptr);
}

// Marks the open file for removal when its last handle closes. Done through
// the file's own handle, this cannot be refused by another program that has
// opened the file meanwhile, as DeleteFileW after the close could be. A new
// file is marked from its creation on: should the process end while it is
// written (Task Manager, a logoff, the power button), the system closes the
// handle and removes the file, and no half-written output stays.
bool DeleteOnClose(HANDLE file) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// Clears the mark once the file is complete.
bool KeepOnClose(HANDLE file) {
  FILE_DISPOSITION_INFO disposition{FALSE};
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

TBeforeNamingHook& AfterWritingHook() {
  static TBeforeNamingHook hook;
  return hook;
}

TCreateResult WriteExclusive(const std::string& name, std::span<const uint8_t> data) {
  const std::wstring path = SystemPath(name);
  TWindowsHandle file(CreateNew(path, GENERIC_WRITE | DELETE, FILE_ATTRIBUTE_NORMAL));
  if (!file.Valid()) {
    const DWORD error = GetLastError();
    if (NameExists(error)) return Existing(name);
    CannotCreate(name, error);
  }
  // A file system without dispositions leaves the file to the removal below.
  DeleteOnClose(file.Get());
  if (const DWORD error = WriteAll(file.Get(), data)) {
    // The file is ours: it was created above and is removed before the error
    // leaves, so no half-written output stays.
    if (!DeleteOnClose(file.Get())) {
      file.Close();
      DeleteFileW(path.c_str());
    }
    CannotWrite(name, error);
  }
  if (const TBeforeNamingHook& hook = AfterWritingHook()) hook(path);
  if (!KeepOnClose(file.Get())) CannotWrite(name, GetLastError());  // removed as it closes
  if (const DWORD error = file.Close()) {
    DeleteFileW(path.c_str());
    CannotWrite(name, error);
  }
  return TCreateResult::Written;
}

TBeforeNamingHook& BeforeNamingHook() {
  static TBeforeNamingHook hook;
  return hook;
}

// A hidden temporary file in the output's own folder, so that giving it its
// name never crosses a volume, created under a name no other file has. The
// handle may rename and delete the file, and shares nothing: no other
// program can open the file while it is ours.
std::wstring CreateTemporary(const std::string& name, TWindowsHandle& file) {
  static std::atomic<unsigned> sequence{0};
  const std::string directory = DirectoryPart(name);
  for (int attempt = 0;; ++attempt) {
    char tail[64];
    std::snprintf(tail, sizeof tail, ".korvane-%lu-%u.tmp", GetCurrentProcessId(),
                  sequence.fetch_add(1));
    const std::wstring path = SystemPath(directory + tail);
    HANDLE handle =
        CreateNew(path, GENERIC_WRITE | DELETE, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY);
    if (handle != INVALID_HANDLE_VALUE) {
      file.Reset(handle);
      // A file system without dispositions leaves the file to the owner's
      // removal.
      DeleteOnClose(handle);
      return path;
    }
    const DWORD error = GetLastError();
    if (!NameExists(error) || attempt == 1000) CannotCreate(name, error);
  }
}

// Removes the temporary file when it has not become the output, through its
// handle, before the handle closes; it is marked for removal from its
// creation until it is complete.
class TTemporaryFile {
 public:
  explicit TTemporaryFile(const std::string& name) : path_(CreateTemporary(name, file_)) {}
  ~TTemporaryFile() {
    if (kept_) return;
    if (!DeleteOnClose(file_.Get())) {
      file_.Close();
      DeleteFileW(path_.c_str());
    }
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  HANDLE Handle() const { return file_.Get(); }
  const std::wstring& Path() const { return path_; }
  // The file has its final name; closing it is the caller's.
  TWindowsHandle& Kept() {
    kept_ = true;
    return file_;
  }

 private:
  TWindowsHandle file_{INVALID_HANDLE_VALUE};
  std::wstring path_;
  bool kept_ = false;
};

// Returns 0 or the error of giving the open file the new name; an existing
// file or folder of that name is never replaced.
DWORD RenameOpenFile(HANDLE file, const std::wstring& target) {
  // The name follows the record's fixed fields, with its terminating null.
  const std::size_t nameBytes = (target.size() + 1) * sizeof(wchar_t);
  std::vector<std::uint64_t> storage(
      (offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(std::uint64_t) - 1) /
      sizeof(std::uint64_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, target.c_str(), nameBytes);
  const DWORD size = static_cast<DWORD>(storage.size() * sizeof(std::uint64_t));
  return SetFileInformationByHandle(file, FileRenameInfo, info, size) ? 0 : GetLastError();
}

// The temporary file is written, made visible and given its name through the
// one handle it was created with, and closed only then. A virus scanner or an
// indexer that opens new files cannot come between the close and the rename,
// as it could with MoveFileExW after CloseHandle (and make the rename, and the
// removal of the temporary file, fail with a sharing violation): while the
// handle is open nobody else can open the file, and once it closes the file
// already has its name.
TCreateResult WriteRenamed(const std::string& name, std::span<const uint8_t> data) {
  TTemporaryFile temporary(name);
  if (const DWORD error = WriteAll(temporary.Handle(), data)) CannotWrite(name, error);
  if (const TBeforeNamingHook& hook = AfterWritingHook()) hook(temporary.Path());
  // Complete: kept from now on, and named at once. Only between this and the
  // rename can the end of the process leave the temporary file behind.
  if (!KeepOnClose(temporary.Handle())) CannotCreate(name, GetLastError());
  if (const TBeforeNamingHook& hook = BeforeNamingHook()) hook(temporary.Path());
  // Complete: now it may be seen, under its own name only.
  FILE_BASIC_INFO visible{};  // zero times are left as they are
  visible.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(temporary.Handle(), FileBasicInfo, &visible, sizeof visible)) {
    CannotCreate(name, GetLastError());
  }
  // The rename refuses to replace a file that has the name, even one created
  // a moment ago by another program. The full path: a relative name would be
  // taken relative to the temporary file's folder, not the working folder.
  if (const DWORD error = RenameOpenFile(temporary.Handle(), FullSystemPath(name))) {
    if (NameExists(error)) return Existing(name);
    // A folder of that name may refuse the rename with "access denied".
    if (error == ERROR_ACCESS_DENIED) Existing(name);
    CannotCreate(name, error);
  }
  if (const DWORD error = temporary.Kept().Close()) {
    // The output is ours and may be incomplete: it goes.
    DeleteFileW(SystemPath(name).c_str());
    CannotWrite(name, error);
  }
  return TCreateResult::Written;
}

}  // namespace

void SetBeforeNamingHook(TBeforeNamingHook hook) { BeforeNamingHook() = std::move(hook); }
void SetAfterWritingHook(TBeforeNamingHook hook) { AfterWritingHook() = std::move(hook); }

TCreateResult WriteNewFile(const std::string& name, std::span<const uint8_t> data,
                           TCreateMethod method) {
  if (method == TCreateMethod::OpenExclusive) return WriteExclusive(name, data);
  return WriteRenamed(name, data);
}

}  // namespace korvane
