// What the window takes from a drag: the local files of a drop from the
// desktop's file manager, and never a move of them.
#pragma once

#include <QStringList>
#include <Qt>
#include <string>
#include <vector>

class QMimeData;

namespace korvane {

// The local paths among the dropped URLs, in the drop's order. Remote URLs
// and drops without URLs (text, images) give nothing.
QStringList LocalFilePaths(const QMimeData* data);

// The action the window answers a drag with. Converting only reads the
// files, so it takes a copy (or a link), never a move: accepting a move
// would tell the file manager to delete the files it dropped. IgnoreAction
// when neither is offered.
Qt::DropAction HarmlessDropAction(Qt::DropActions possible);

// A path as the file system spells it, the form ConvertImage opens.
std::string FileSystemName(const QString& path);

}  // namespace korvane
