#include <windows.h>

#include <algorithm>

#include "errors.h"
#include "file_reading.h"
#include "wide_text.h"
#include "win_owners.h"

namespace korvane {

namespace {

[[noreturn]] void ThrowFileError(const std::string& fileName, const char* what, DWORD error) {
  throw TFileError(fileName + ": " + what + ": " + SystemErrorText(error));
}

// Backup semantics lets a folder open too, so that it is refused as what
// it is. Others may go on reading the file, but no writer gets in while it
// is read, and a file that a program still has open for writing (a
// download, an editor saving) is refused with the system's reason rather
// than read half-written.
HANDLE OpenForReading(const std::string& fileName) {
  return CreateFileW(SystemPath(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Refuses anything but a regular file, and gives its size.
void CheckRegularFile(const TWindowsHandle& file, const std::string& fileName, uint64_t& size) {
  if (!file.Valid()) ThrowFileError(fileName, "cannot open", GetLastError());
  // A pipe, a console or another device would make a read wait.
  if (GetFileType(file.Get()) != FILE_TYPE_DISK)
    throw TFileError(fileName + ": not a regular file");
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.Get(), &info)) {
    ThrowFileError(fileName, "cannot open", GetLastError());
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    throw TFileError(fileName + ": not a regular file (a folder)");
  }
  size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& fileName, uint64_t maxBytes,
                                                  const std::function<void()>& betweenReads) {
  const TWindowsHandle file(OpenForReading(fileName));
  uint64_t size = 0;
  CheckRegularFile(file, fileName, size);
  if (size > maxBytes) return std::nullopt;

  // Read until end of file: the size is only a hint, as the file may change
  // while it is read.
  std::vector<uint8_t> bytes(static_cast<std::size_t>(std::max<uint64_t>(size + 1, 65536)));
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (bytes.size() > maxBytes) return std::nullopt;
      bytes.resize(static_cast<std::size_t>(std::min<uint64_t>(bytes.size() * 2, maxBytes + 1)));
    }
    const DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - used, kFileReadPiece));
    DWORD got = 0;
    if (!ReadFile(file.Get(), bytes.data() + used, chunk, &got, nullptr)) {
      ThrowFileError(fileName, "cannot read", GetLastError());
    }
    if (got == 0) break;
    used += got;
    // Only a file larger than one piece gives its events: a small one is
    // read at once, before anyone could notice.
    if (betweenReads && got == kFileReadPiece) betweenReads();
  }
  if (used > maxBytes) return std::nullopt;
  bytes.resize(used);
  return bytes;
}

TFileStart ReadFileStart(const std::string& fileName, std::size_t maxBytes) {
  TFileStart start;
  const TWindowsHandle file(OpenForReading(fileName));
  CheckRegularFile(file, fileName, start.Size);
  start.Bytes.resize(static_cast<std::size_t>(std::min<uint64_t>(maxBytes, start.Size)));
  std::size_t used = 0;
  while (used < start.Bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min(start.Bytes.size() - used, kFileReadPiece));
    DWORD got = 0;
    if (!ReadFile(file.Get(), start.Bytes.data() + used, chunk, &got, nullptr)) {
      ThrowFileError(fileName, "cannot read", GetLastError());
    }
    if (got == 0) break;
    used += got;
  }
  start.Bytes.resize(used);
  return start;
}

}  // namespace korvane
