// Fixtures shared by the window's tests: test images copied into a fresh
// folder, the log read back as lines and blocks, menu items by name, and
// drops synthesized as the file manager would send them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <Qt>
#include <memory>

class QAction;
class QMimeData;
class QObject;

namespace korvane {
class TMainForm;
}

namespace korvane::test {

// The test suites, each a QObject whose private slots are its cases.
std::unique_ptr<QObject> MakeMenuTableTests();
std::unique_ptr<QObject> MakeFormLayoutTests();
std::unique_ptr<QObject> MakeErrorMessageTests();
std::unique_ptr<QObject> MakeClipboardTests();
std::unique_ptr<QObject> MakeDropTests();
std::unique_ptr<QObject> MakeBusyWindowTests();
std::unique_ptr<QObject> MakeDropHabitsTests();
std::unique_ptr<QObject> MakeFileNameTests();
std::unique_ptr<QObject> MakePacingTests();
std::unique_ptr<QObject> MakeKeepTransparencyTests();
// Run in a program of their own (placement_main.cpp).
std::unique_ptr<QObject> MakeWindowPlacementTests();

// A path under the shared test data, such as "bmpsuite/g/rgb24.bmp".
QString TestImage(const QString& relative);
// Copies a test image into the folder (under its own name unless one is
// given) and returns the copy's path.
QString CopyInto(const QTemporaryDir& dir, const QString& relative, const QString& name = {});
// A file in the folder whose content is not an image of any kind.
QString WriteGarbage(const QTemporaryDir& dir, const QString& name);
// The folder's file names, sorted.
QStringList FilesIn(const QTemporaryDir& dir);

// Every line of the log.
QStringList LogLines(const TMainForm& form);
// The log after the start-up banner, cut into the blocks that each input's
// empty line closes.
QList<QStringList> LogBlocks(const TMainForm& form);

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

// Makes a folder the working folder for a test's duration (a clipboard
// image is written there) and puts the test runner's back after.
class TCurrentFolder {
 public:
  explicit TCurrentFolder(const QString& path);
  ~TCurrentFolder();
  TCurrentFolder(const TCurrentFolder&) = delete;
  TCurrentFolder& operator=(const TCurrentFolder&) = delete;

 private:
  QString previous_;
};

}  // namespace korvane::test
