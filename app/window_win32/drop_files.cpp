#include "drop_files.h"

#include <shellapi.h>

#include <string>

#include "errors.h"
#include "wide_text.h"

namespace korvane::win {

namespace {

// Asking for index 0xFFFFFFFF gives the number of files in the drop.
constexpr UINT kCountQuery = 0xFFFFFFFF;

}  // namespace

unsigned DropCount(HDROP drop) {
  return drop == nullptr ? 0 : DragQueryFileW(drop, kCountQuery, nullptr, 0);
}

TDropFiles::TDropFiles(HDROP drop) : drop_(drop), count_(DropCount(drop)) {}

std::string DropPath(HDROP drop, unsigned index) {
  const std::string item = "dropped item " + std::to_string(index + 1);
  // The length excludes the terminating zero. A fixed buffer of MAX_PATH
  // characters would cut longer paths and convert the wrong file or none.
  const UINT length = DragQueryFileW(drop, index, nullptr, 0);
  // An empty name would mean the clipboard to the conversion: refuse it.
  if (length == 0) throw TFileError(item + ": the drop gives no file path for it");
  std::wstring path(std::size_t(length) + 1, L'\0');
  const UINT copied = DragQueryFileW(drop, index, path.data(), length + 1);
  if (copied != length) throw TFileError(item + ": its path could not be read from the drop");
  path.resize(copied);
  return Utf8FromWide(path);
}

}  // namespace korvane::win
