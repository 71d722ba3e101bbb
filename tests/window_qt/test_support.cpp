/*
 * Drives a TMainForm by sending it Qt events and reads the outcome from its named child objects
 * and from the scratch folder. A test puts its files into a TTempDir, then DropFiles wraps their
 * paths as URLs and hands them to SendDrag. RunQueuedCalls has to come before the log or the
 * output files are read, because an accepted drop only queues the conversion.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <stdexcept>

#include "main_form.h"
#include "test_data_path.h"
#include "whole_files.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads stay in the global
// namespace beside Qt's types.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

void PrintTo(const QPoint& point, std::ostream* os) {
  *os << '(' << point.x() << ", " << point.y() << ')';
}

void PrintTo(const QRect& rect, std::ostream* os) {
  *os << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height()
      << ')';
}

void PrintTo(const QSize& size, std::ostream* os) { *os << size.width() << " x " << size.height(); }

namespace korvane::test {

namespace {

constexpr int kBannerLines = 3;

}  // namespace

QString TestImage(const char* relative) { return QString::fromStdString(TestDataPath(relative)); }

QString PathIn(const TTempDir& dir, const QString& name) {
  return QString::fromStdString(dir.File(name.toStdString()));
}

QString PathOf(const TTempDir& dir) { return QString::fromStdString(dir.Path()); }

QString CopyInto(const TTempDir& dir, const char* relative, const QString& name) {
  // Only the last part of the relative path is kept: bmpsuite/g/rgb24.bmp becomes rgb24.bmp
  // directly in the folder.
  const QString target =
      PathIn(dir, name.isEmpty() ? QFileInfo(TestImage(relative)).fileName() : name);
  return QString::fromStdString(CopyTestData(relative, target.toStdString()));
}

QString WriteGarbage(const TTempDir& dir, const QString& name) {
  QString path = PathIn(dir, name);
  WriteFileBytes(path.toStdString(), "this is no image at all\n");
  return path;
}

QStringList FilesIn(const TTempDir& dir) {
  return QDir(PathOf(dir)).entryList(QDir::Files, QDir::Name);
}

QStringList LogLines(const TMainForm& form) {
  const auto* memo = form.findChild<const QPlainTextEdit*>("Memo");
  // split keeps empty parts, which LogBlocks needs as its separators; an empty log gives one empty
  // line, not an empty list.
  return memo->toPlainText().split(u'\n');
}

QList<QStringList> LogBlocks(const TMainForm& form) {
  QList<QStringList> blocks;
  QStringList block;
  const QStringList lines = LogLines(form);
  for (qsizetype i = kBannerLines; i < lines.size(); ++i) {
    // After the banner, the lines a, b, empty, empty, c give the blocks {a, b} and {c}: a second
    // empty line finds no open block and adds none.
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
  // The search goes through all descendants, so items inside submenus are found as well.
  auto* item = form.findChild<QAction*>(QString::fromUtf8(name));
  // A test that names an item the window lacks can go no further.
  if (item == nullptr) throw std::logic_error(std::string("no menu item ") + name);
  return item;
}

TDropAnswer SendDrag(TMainForm& form, const QMimeData& data, Qt::DropActions possible) {
  const QPoint centre = form.rect().center();
  QDragEnterEvent enter(centre, possible, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &enter);
  // A window that turns the entry away gets no drop, as with a real drag.
  if (!enter.isAccepted()) return {};
  QDropEvent drop(QPointF(centre), possible, &data, Qt::LeftButton, Qt::NoModifier);
  // sendEvent returns after the window has handled the event, so its answer can be read from the
  // event at once.
  QCoreApplication::sendEvent(&form, &drop);
  return {enter.isAccepted(), drop.isAccepted(), drop.dropAction()};
}

bool DropFiles(TMainForm& form, const QStringList& paths) {
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  // This data is gone when the function returns, before RunQueuedCalls starts the conversion, so
  // the window must take the paths during the drop.
  QMimeData data;
  data.setUrls(urls);
  return SendDrag(form, data).DropAccepted;
}

void RunQueuedCalls() {
  // Calls already posted are delivered first; processEvents then handles what is pending after
  // them.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

}  // namespace korvane::test
