/*
 * Reads a copied file list through the same DropCount and DropPath that serve window drops.
 */
#include "clipboard_files.h"

#include <shellapi.h>

#include "drop_files.h"
#include "errors.h"
#include "win_owners.h"

namespace korvane::win {

std::vector<std::string> ClipboardFileNames(HWND owner) {
  std::vector<std::string> names;
  // Needs no open clipboard, so having no files never waits or throws.
  if (!IsClipboardFormatAvailable(CF_HDROP)) return names;
  TOpenClipboard clipboard(owner, kClipboardOpenAttempts);
  if (!clipboard.IsOpen()) {
    throw TClipboardError("clipboard: cannot open the clipboard; another program holds it");
  }
  // The clipboard owns the handle: it is read, never released here.
  const auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
  if (drop == nullptr) return names;
  const unsigned count = DropCount(drop);
  // One unreadable path throws and discards the names already gathered.
  for (unsigned index = 0; index < count; ++index) names.push_back(DropPath(drop, index));
  return names;
}

}  // namespace korvane::win
