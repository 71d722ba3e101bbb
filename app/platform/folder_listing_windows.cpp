#include <windows.h>

#include "errors.h"
#include "win_owners.h"
#include "folder_listing.h"
#include "path_syntax.h"
#include "wide_text.h"

namespace korvane {

namespace {

[[noreturn]] void ThrowListingError(const std::string& folder, DWORD error) {
  throw TFileError(folder + ": cannot list the folder: " + SystemErrorText(error));
}

TFolderEntryKind KindOf(const WIN32_FIND_DATAW& entry) {
  const DWORD attributes = entry.dwFileAttributes;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A folder behind any reparse point (a junction, a link, a mounted
    // volume) may lead out of the folder dropped. A file behind one is
    // followed only when it is no link: files that a cloud or
    // deduplication service keeps as reparse points are plain files to
    // the user.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return TFolderEntryKind::Other;
    if (entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
        entry.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT) {
      return TFolderEntryKind::Other;
    }
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return TFolderEntryKind::Folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return TFolderEntryKind::Other;
  return TFolderEntryKind::File;
}

}  // namespace

std::vector<TFolderEntry> ListFolder(const std::string& folder, bool throughLink) {
  if (!throughLink) {
    // A subfolder that became a junction or link after its parent was
    // listed is not entered.
    const DWORD attributes = GetFileAttributesW(SystemPath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) ThrowListingError(folder, GetLastError());
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      throw TFileError(folder + ": cannot list the folder: it has become a link");
    }
  }
  const std::string pattern = folder + (!folder.empty() && FilePart(folder).empty() ? "*" : "\\*");
  WIN32_FIND_DATAW entry;
  TFindCloser find{FindFirstFileExW(SystemPath(pattern).c_str(), FindExInfoBasic, &entry,
                                    FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH)};
  std::vector<TFolderEntry> entries;
  if (find.Handle == INVALID_HANDLE_VALUE) {
    // Only the root of an empty drive lists nothing at all, not even ".".
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return entries;
    ThrowListingError(folder, error);
  }
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    entries.push_back({Utf8FromWide(name), KindOf(entry)});
  } while (FindNextFileW(find.Handle, &entry));
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) ThrowListingError(folder, error);
  return entries;
}

}  // namespace korvane
