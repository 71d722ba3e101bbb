#include "test_support.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>

#include "main_form.h"

namespace korvane::test {

namespace {

constexpr int kBannerLines = 3;

}  // namespace

QString TestImage(const QString& relative) {
  return QDir(QStringLiteral(KORVANE_TESTDATA_DIR)).filePath(relative);
}

QString CopyInto(const QTemporaryDir& dir, const QString& relative, const QString& name) {
  const QString source = TestImage(relative);
  QString target = dir.filePath(name.isEmpty() ? QFileInfo(source).fileName() : name);
  if (!QFile::copy(source, target)) qFatal("cannot copy test image %s", qPrintable(source));
  // The shared test data is read-only; the copies need not be.
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

QString WriteGarbage(const QTemporaryDir& dir, const QString& name) {
  QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write("this is no image at all\n") < 0) {
    qFatal("cannot write %s", qPrintable(path));
  }
  return path;
}

QStringList FilesIn(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

QStringList LogLines(const TMainForm& form) {
  const auto* memo = form.findChild<const QPlainTextEdit*>("Memo");
  return memo->toPlainText().split(u'\n');
}

QList<QStringList> LogBlocks(const TMainForm& form) {
  QList<QStringList> blocks;
  QStringList block;
  const QStringList lines = LogLines(form);
  for (qsizetype i = kBannerLines; i < lines.size(); ++i) {
    if (!lines[i].isEmpty()) {
      block.append(lines[i]);
    } else if (!block.isEmpty()) {
      blocks.append(block);
      block.clear();
    }
  }
  // A block without its closing empty line is kept too, so that a missing
  // line shows up as a mismatch rather than as a lost block.
  if (!block.isEmpty()) blocks.append(block);
  return blocks;
}

QAction* MenuItem(const TMainForm& form, const char* name) {
  auto* item = form.findChild<QAction*>(QString::fromUtf8(name));
  if (item == nullptr) qFatal("no menu item %s", name);
  return item;
}

TDropAnswer SendDrag(TMainForm& form, const QMimeData& data, Qt::DropActions possible) {
  const QPoint centre = form.rect().center();
  QDragEnterEvent enter(centre, possible, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &enter);
  // A window that turns the entry away gets no drop, as with a real drag.
  if (!enter.isAccepted()) return {};
  QDropEvent drop(QPointF(centre), possible, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &drop);
  return {enter.isAccepted(), drop.isAccepted(), drop.dropAction()};
}

bool DropFiles(TMainForm& form, const QStringList& paths) {
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  QMimeData data;
  data.setUrls(urls);
  return SendDrag(form, data).DropAccepted;
}

void RunQueuedCalls() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

TCurrentFolder::TCurrentFolder(const QString& path) : previous_(QDir::currentPath()) {
  QDir::setCurrent(path);
}

TCurrentFolder::~TCurrentFolder() { QDir::setCurrent(previous_); }

}  // namespace korvane::test
