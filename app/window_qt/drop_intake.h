// What the window takes from a drag or a pasted file list: the local files
// of a text/uri-list as the desktop's file manager writes it, and never a
// move of them.
#pragma once

#include <Qt>
#include <string>
#include <string_view>
#include <vector>

class QMimeData;

namespace korvane {

struct TDroppedNames {
  // The local files, in the list's order, as the bytes of their names: a
  // name that is not valid UTF-8 (bad%FF%FE.bmp) stays the name the file
  // system has.
  std::vector<std::string> Files;
  // The file URIs, as given, that name a file on another machine
  // (file://otherhost/x): the window says it leaves them out.
  std::vector<std::string> Refused;
};

// The names of a text/uri-list (one URI a line, lines ending in CR LF or
// LF, "#" lines comments). A file URI with no host, or the host
// "localhost", is a file of this machine: its path is percent-decoded to
// bytes. Other hosts are refused; other schemes (a web address) are no
// files and left out without a word, as is a path holding a zero byte.
TDroppedNames NamesFromUriList(std::string_view list);

// The same for a drag's or the clipboard's data; nothing when it holds no
// text/uri-list (text, images).
TDroppedNames DroppedNames(const QMimeData* data);

// The log's line for a refused URI.
std::string RefusedUriLine(const std::string& uri);

// The action the window answers a drag with. Converting only reads the
// files, so it takes a copy (or a link), never a move: accepting a move
// would tell the file manager to delete the files it dropped. IgnoreAction
// when neither is offered.
Qt::DropAction HarmlessDropAction(Qt::DropActions possible);

}  // namespace korvane
