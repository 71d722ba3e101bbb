// Setting > Keep Transparency: a clear icon dropped or pasted keeps its
// alpha in a PNG, and its clear pixels become GIF's transparent entry.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <string>

#include "current_dir_guard.h"
#include "main_form.h"
#include "test_support.h"

namespace korvane::test {

namespace {

// An opaque disc, a ring at half alpha and a faint halo on a clear
// background whose pixels carry colors of their own.
QImage ClearIcon() {
  const int side = 12;
  QImage icon(side, side, QImage::Format_ARGB32);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int dx = 2 * x - (side - 1), dy = 2 * y - (side - 1), d2 = dx * dx + dy * dy;
      icon.setPixel(x, y,
                    d2 <= 36    ? qRgba(220, 20 * x, 30, 255)
                    : d2 <= 64  ? qRgba(20, 40, 230, 128)
                    : d2 <= 100 ? qRgba(250, 250, 250, 40)
                                : qRgba(20 * x, 20 * y, 99, 0));
    }
  }
  return icon;
}

// The written file's alpha, pixel by pixel, against the icon's: exact for a
// PNG (the few colors keep their own alpha), GIF's one transparent entry
// for alpha under half and opaque for the rest. Stops at the first pixel
// that differs.
void ExpectAlphaOf(const QString& path, bool gif) {
  const QImage written = QImage(path).convertToFormat(QImage::Format_ARGB32);
  const QImage icon = ClearIcon();
  ASSERT_EQ(written.size(), icon.size()) << path.toStdString();
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const int source = qAlpha(icon.pixel(x, y));
      const int expected = gif ? (source < 128 ? 0 : 255) : source;
      ASSERT_EQ(qAlpha(written.pixel(x, y)), expected)
          << path.toStdString() << " at " << x << "," << y;
    }
  }
}

struct TKeptFormatCase {
  const char* Name;
  const char* Format;
  const char* Output;
};

void PrintTo(const TKeptFormatCase& c, std::ostream* os) { *os << c.Name; }

}  // namespace

class QtKeepTransparencyFormat : public testing::TestWithParam<TKeptFormatCase> {};

TEST_P(QtKeepTransparencyFormat, DroppedIconKeepsItsAlphaInBothFormats) {
  const TKeptFormatCase& c = GetParam();
  const bool gif = std::string(c.Format) == "GifMenu";
  TTempDir dir;
  const QString input = PathIn(dir, "icon.png");
  ASSERT_TRUE(ClearIcon().save(input));
  TMainForm form;
  MenuItem(form, "KeepTransparencyMenu")->trigger();
  if (!gif) MenuItem(form, c.Format)->trigger();
  ASSERT_TRUE(DropFiles(form, {input}));
  RunQueuedCalls();
  const QList<QStringList> blocks = LogBlocks(form);
  ASSERT_FALSE(blocks.isEmpty());
  ASSERT_GT(blocks.back().size(), 1);
  EXPECT_TRUE(blocks.back().at(1).endsWith(" Colors (with alpha)"))
      << blocks.back().at(1).toStdString();
  ExpectAlphaOf(PathIn(dir, c.Output), gif);
}

INSTANTIATE_TEST_SUITE_P(Formats, QtKeepTransparencyFormat,
                         testing::Values(TKeptFormatCase{"PNG", "PngMenu", "icon[1].png"},
                                         TKeptFormatCase{"GIF", "GifMenu", "icon.gif"}),
                         [](const testing::TestParamInfo<TKeptFormatCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST(QtKeepTransparency, DroppedIconWithoutTheSettingIsCompositedOverBlack) {
  TTempDir dir;
  const QString input = PathIn(dir, "icon.png");
  ASSERT_TRUE(ClearIcon().save(input));
  TMainForm form;
  MenuItem(form, "PngMenu")->trigger();
  ASSERT_TRUE(DropFiles(form, {input}));
  RunQueuedCalls();
  const QImage written(PathIn(dir, "icon[1].png"));
  EXPECT_FALSE(written.hasAlphaChannel());
  EXPECT_EQ(written.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(QtKeepTransparency, PastedIconKeepsItsAlphaInBothFormats) {
  TTempDir folder;
  TCurrentDirGuard current(folder.Path());
  QGuiApplication::clipboard()->setImage(ClearIcon());
  TMainForm form;
  MenuItem(form, "KeepTransparencyMenu")->trigger();
  MenuItem(form, "ClipboardMenu")->trigger();
  MenuItem(form, "PngMenu")->trigger();
  MenuItem(form, "ClipboardMenu")->trigger();
  EXPECT_EQ(FilesIn(folder), (QStringList{"screenshot.gif", "screenshot.png"}));
  ExpectAlphaOf(PathIn(folder, "screenshot.gif"), true);
  ExpectAlphaOf(PathIn(folder, "screenshot.png"), false);
}

}  // namespace korvane::test
