#include <windows.h>

#include "win_owners.h"
#include "name_lookup.h"
#include "path_syntax.h"
#include "wide_text.h"

namespace korvane {

bool IsTakenInListing(const std::string& name) {
  const std::wstring wideFile = WideFromUtf8(FilePart(name));
  WIN32_FIND_DATAW entry;
  // A bare name's directory part is empty: "*" lists the current folder.
  TFindCloser find{FindFirstFileW(SystemPath(DirectoryPart(name) + "*").c_str(), &entry)};
  if (find.Handle == INVALID_HANDLE_VALUE) return false;
  do {
    // Names differing only in letter case are the same name here.
    if (CompareStringOrdinal(entry.cFileName, -1, wideFile.c_str(), -1, TRUE) == CSTR_EQUAL) {
      return !(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }
  } while (FindNextFileW(find.Handle, &entry));
  return false;
}

bool IsNameTaken(const std::string& name) {
  const DWORD attributes = GetFileAttributesW(SystemPath(name).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return false;
    default: return IsTakenInListing(name);
  }
}

bool IsDirectory(const std::string& utf8Name) {
  // The name goes to the system as UTF-16, converted here: a conversion
  // through the C library's locale would not find a folder whose name is
  // not ASCII.
  const DWORD attributes = GetFileAttributesW(SystemPath(utf8Name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace korvane
