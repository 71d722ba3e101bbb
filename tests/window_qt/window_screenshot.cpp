// Takes the documentation's picture of the window: opens it, drops a test
// image on it as the file manager would, waits for the conversion and
// saves what the window shows.
//   window_screenshot OUTPUT.png [IMAGE]
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFontInfo>
#include <QFileInfo>
#include <QMimeData>
#include <QPixmap>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>

#include "application_title.h"
#include "main_form.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationDisplayName(QString::fromUtf8(korvane::kApplicationTitle));
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_screenshot OUTPUT.png [IMAGE]\n");
    return 2;
  }
  const QString source = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                  : QDir(KORVANE_TESTDATA_DIR).filePath("jpeg/testorig.jpg");
  QTemporaryDir folder(QDir::temp().filePath("korvane-XXXXXX"));
  const QString input = folder.filePath(QFileInfo(source).fileName());
  if (!QFile::copy(source, input)) {
    std::fprintf(stderr, "window_screenshot: cannot copy %s\n", qPrintable(source));
    return 1;
  }

  korvane::TMainForm form;
  form.show();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(input)});
  // Entry first: the drop goes only to a window that took the drag.
  const QPoint centre = form.rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &enter);
  QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &drop);
  // The conversion runs from the event loop; let it and the repaint finish.
  for (int round = 0; round < 50; ++round) QCoreApplication::processEvents();

  const QFont font = form.findChild<QWidget*>("Memo")->font();
  std::fprintf(stderr, "log font: %s (shown with %s), %d px\n", qPrintable(font.family()),
               qPrintable(QFontInfo(font).family()), font.pixelSize());
  if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "window_screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
