// Fixtures shared by the window's tests: test images copied into a scratch
// folder of tests/support, the log read back as lines and blocks, menu
// items by name, and drops synthesized as the file manager would send them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <Qt>
#include <ostream>

#include "temp_dir.h"

class QAction;
class QMimeData;
class QPoint;
class QRect;
class QSize;

namespace korvane {
class TMainForm;
}

// How GoogleTest prints Qt's values in a failed assertion; a QStringList
// and a list of them print as lists of these.
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QPoint& point, std::ostream* os);
void PrintTo(const QRect& rect, std::ostream* os);
void PrintTo(const QSize& size, std::ostream* os);

namespace korvane::test {

// A path under the shared test data, such as "bmpsuite/g/rgb24.bmp".
QString TestImage(const char* relative);
// A name inside the scratch folder, or the folder itself.
QString PathIn(const TTempDir& dir, const QString& name);
QString PathOf(const TTempDir& dir);
// Copies a test image into the folder (under its own name unless one is
// given) and returns the copy's path.
QString CopyInto(const TTempDir& dir, const char* relative, const QString& name = {});
// A file in the folder whose content is not an image of any kind.
QString WriteGarbage(const TTempDir& dir, const QString& name);
// The folder's file names, sorted.
QStringList FilesIn(const TTempDir& dir);

// Every line of the log.
QStringList LogLines(const TMainForm& form);
// The log after the start-up banner, cut into the blocks that each input's
// empty line closes.
QList<QStringList> LogBlocks(const TMainForm& form);

// The named item; the test fails and ends when there is none.
QAction* MenuItem(const TMainForm& form, const char* name);

// How the window answered a drag: whether it took the entry and the drop,
// and the action it told the file manager.
struct TDropAnswer {
  bool EnterAccepted = false;
  bool DropAccepted = false;
  Qt::DropAction Action = Qt::IgnoreAction;
};

// Sends the drag's entry and then its drop, as a file manager's drag
// arrives. The conversion itself is only queued.
TDropAnswer SendDrag(TMainForm& form, const QMimeData& data,
                     Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction);
// Drops local files, as URLs in the given order; returns whether the window
// took them.
bool DropFiles(TMainForm& form, const QStringList& paths);
// Runs the calls the window queued, conversions included.
void RunQueuedCalls();

}  // namespace korvane::test
