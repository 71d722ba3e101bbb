#include "drop_intake.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace korvane {

QStringList LocalFilePaths(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (!path.isEmpty()) paths.append(path);
  }
  return paths;
}

Qt::DropAction HarmlessDropAction(Qt::DropActions possible) {
  if (possible.testFlag(Qt::CopyAction)) return Qt::CopyAction;
  if (possible.testFlag(Qt::LinkAction)) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

std::string FileSystemName(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace korvane
