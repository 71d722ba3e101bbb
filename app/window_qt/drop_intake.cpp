/*
 * Turns a drag's or clipboard's URI list into local file names, and picks a drop action that moves
 * nothing. DroppedNames fetches the raw bytes and NamesFromUriList walks them line by line,
 * sorting each file URI into Files or Refused or skipping it. Paths stay bytes throughout, never
 * passing through QString. No state is kept between calls.
 */
#include "drop_intake.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <optional>

namespace korvane {

namespace {

constexpr std::string_view kUriListFormat = "text/uri-list";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is folded, so the prefix must be given in lower case.
    if (Lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = Lower(c);
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// The bytes the escapes stand for; a "%" not followed by two hexadecimal
// digits is taken as itself. Empty when a zero byte comes out, which no
// file name can hold.
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Both digits must lie inside the text: in "a%4" the "%" is at 1 and 1 + 2 is not below 3, so
    // it stays literal.
    if (c == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        // "%41" gives 4 * 16 + 1 = 65, "A". The result is not decoded again: "%2541" becomes
        // "%41".
        c = char(high * 16 + low);
        i += 2;
      }
    }
    // Tested after decoding, so a raw zero byte and "%00" both reject the path.
    if (c == '\0') return std::nullopt;
    bytes.push_back(c);
  }
  return bytes;
}

}  // namespace

TDroppedNames NamesFromUriList(std::string_view list) {
  TDroppedNames names;
  while (!list.empty()) {
    const std::size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (!StartsWithFolded(line, "file:")) continue;
    std::string_view rest = line.substr(5);
    // file:/path has no host part; file://host/path has one, empty for
    // this machine in file:///path.
    if (rest.starts_with("//")) {
      rest.remove_prefix(2);
      const std::size_t slash = rest.find('/');
      const std::string_view host = rest.substr(0, slash);
      // The length test makes the prefix match exact, so a longer host that merely begins with
      // "localhost" is refused.
      if (!host.empty() && !(host.size() == 9 && StartsWithFolded(host, "localhost"))) {
        names.Refused.emplace_back(line);
        continue;
      }
      // The slash is kept as the path's root; a URI that ends after its host leaves nothing and is
      // skipped below.
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    if (!rest.starts_with('/')) continue;
    std::optional<std::string> path = PercentDecoded(rest);
    if (path) names.Files.push_back(std::move(*path));
  }
  return names;
}

TDroppedNames DroppedNames(const QMimeData* data) {
  const QString format =
      QString::fromLatin1(kUriListFormat.data(), qsizetype(kUriListFormat.size()));
  if (data == nullptr || !data->hasFormat(format)) return {};
  const QByteArray list = data->data(format);
  // The view borrows from list, which outlives the call; the names returned are copies.
  return NamesFromUriList(std::string_view(list.constData(), std::size_t(list.size())));
}

std::string RefusedUriLine(const std::string& uri) {
  return "Not converted: " + uri + " (the file is on another machine)";
}

Qt::DropAction HarmlessDropAction(Qt::DropActions possible) {
  if (possible.testFlag(Qt::CopyAction)) return Qt::CopyAction;
  if (possible.testFlag(Qt::LinkAction)) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

}  // namespace korvane
