// File names as the system gives them: a uri-list's entries decoded to the
// bytes of the name (which need not be UTF-8), the hosts that are this
// machine and the ones that are not, and the working folder taken from the
// system for relative start files and the clipboard's output.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "current_dir_guard.h"
#include "drop_intake.h"
#include "main_form.h"
#include "start_files.h"
#include "test_data_path.h"
#include "test_support.h"

namespace korvane::test {

namespace {

using TNames = std::vector<std::string>;

const char kRgbBmp[] = "bmpsuite/g/rgb24.bmp";
// Not UTF-8: a name a file system of another locale (or a camera) can hold.
const char kBadBytes[] = "bad\xFF\xFE";

// Copies a test image under a name given as bytes.
void CopyAs(const std::string& target) {
  std::filesystem::copy_file(std::filesystem::path(TestDataPath(kRgbBmp)),
                             std::filesystem::path(target));
}

bool Exists(const std::string& name) {
  return std::filesystem::exists(std::filesystem::path(name));
}

QByteArray AsBytes(const std::string& text) {
  return QByteArray(text.data(), qsizetype(text.size()));
}

// A drag or a paste whose text/uri-list is exactly these bytes, as a file
// manager writes it.
std::unique_ptr<QMimeData> UriList(const std::string& list) {
  auto data = std::make_unique<QMimeData>();
  data->setData("text/uri-list", AsBytes(list));
  return data;
}

struct TUriListCase {
  const char* Name;
  std::string List;
  TNames Files;
  TNames Refused;
};

void PrintTo(const TUriListCase& c, std::ostream* os) { *os << c.Name; }

}  // namespace

class QtUriList : public testing::TestWithParam<TUriListCase> {};

TEST_P(QtUriList, EntriesBecomeNamesOfThisMachine) {
  const TUriListCase& c = GetParam();
  const TDroppedNames names = NamesFromUriList(c.List);
  EXPECT_EQ(names.Files, c.Files);
  EXPECT_EQ(names.Refused, c.Refused);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, QtUriList,
    testing::Values(
        TUriListCase{"EmptyHost", "file:///tmp/a.bmp\r\n", {"/tmp/a.bmp"}, {}},
        TUriListCase{"Localhost", "file://localhost/home/me/a.bmp\r\n", {"/home/me/a.bmp"}, {}},
        TUriListCase{"LocalhostInCapitals", "FILE://LocalHost/a.bmp", {"/a.bmp"}, {}},
        TUriListCase{"NoHostPart", "file:/home/me/a.bmp", {"/home/me/a.bmp"}, {}},
        TUriListCase{"AnotherHost",
                     "file://otherhost/x.bmp\r\nfile:///y.bmp\r\n",
                     {"/y.bmp"},
                     {"file://otherhost/x.bmp"}},
        TUriListCase{
            "BytesThatAreNotUtf8", "file:///tmp/bad%FF%fe.bmp", {"/tmp/bad\xFF\xFE.bmp"}, {}},
        TUriListCase{"Utf8AndABlank", "file:///tmp/%E5%86%99%20真.jpg", {"/tmp/写 真.jpg"}, {}},
        TUriListCase{"APercentSignThatEscapesNothing",
                     "file:///tmp/100%.png\nfile:///tmp/%zz.png\nfile:///tmp/%4",
                     {"/tmp/100%.png", "/tmp/%zz.png", "/tmp/%4"},
                     {}},
        TUriListCase{"CommentsLfLineEndsEmptyLines",
                     "# from a file manager\n\nfile:///a.png\nfile:///b.png",
                     {"/a.png", "/b.png"},
                     {}},
        TUriListCase{"NoFilesAmongThem",
                     "https://example.org/a.png\r\nmailto:me@example.org\r\nfile:relative.png",
                     {},
                     {}},
        // No name holds a zero byte: it would cut the name the system sees.
        TUriListCase{"ZeroByte", "file:///tmp/a%00.png.exe", {}, {}}),
    [](const testing::TestParamInfo<TUriListCase>& info) { return std::string(info.param.Name); });

struct TSpelledNameCase {
  const char* Name;
  bool Pasted;
  const char* Host;
};

void PrintTo(const TSpelledNameCase& c, std::ostream* os) { *os << c.Name; }

// Dropped and pasted files whose names are not UTF-8, or whose URI names
// this machine as localhost, open under the names the system has.
class QtSpelledNames : public testing::TestWithParam<TSpelledNameCase> {};

TEST_P(QtSpelledNames, DroppedAndPastedNamesOpenAsTheSystemSpellsThem) {
  const TSpelledNameCase& c = GetParam();
  TTempDir dir;
  const std::string& folder = dir.Path();
  const std::string input = folder + "/" + kBadBytes + ".bmp";
  CopyAs(input);
  const std::string uri = "file://" + std::string(c.Host) + folder + "/bad%FF%FE.bmp\r\n";
  TMainForm form;
  QStringList errors;
  form.SetErrorReporter([&](const QString& text) { errors.append(text); });

  if (c.Pasted) {
    QGuiApplication::clipboard()->setMimeData(UriList(uri).release());
    MenuItem(form, "ClipboardMenu")->trigger();
    QGuiApplication::clipboard()->clear();
  } else {
    ASSERT_TRUE(SendDrag(form, *UriList(uri)).DropAccepted);
    RunQueuedCalls();
  }

  EXPECT_EQ(errors, QStringList());
  EXPECT_TRUE(Exists(folder + "/" + kBadBytes + ".gif"));
  const QList<QStringList> blocks = LogBlocks(form);
  ASSERT_EQ(blocks.size(), 1);
  EXPECT_EQ(blocks[0].front(), "Input: " + QString::fromStdString(input));
}

INSTANTIATE_TEST_SUITE_P(Ways, QtSpelledNames,
                         testing::Values(TSpelledNameCase{"Dropped", false, ""},
                                         TSpelledNameCase{"DroppedLocalhost", false, "localhost"},
                                         TSpelledNameCase{"Pasted", true, ""},
                                         TSpelledNameCase{"PastedLocalhost", true, "localhost"}),
                         [](const testing::TestParamInfo<TSpelledNameCase>& info) {
                           return std::string(info.param.Name);
                         });

// A file on another machine is no file of this one: the drop is taken,
// the log says which URI was left out, and the local files still convert.
TEST(QtFileNames, FileOfAnotherHostIsLeftOutWithALine) {
  TTempDir dir;
  const std::string input = dir.Path() + "/a.bmp";
  CopyAs(input);
  TMainForm form;
  QStringList errors;
  form.SetErrorReporter([&](const QString& text) { errors.append(text); });

  const TDropAnswer alone = SendDrag(form, *UriList("file://otherhost" + input + "\r\n"));
  RunQueuedCalls();
  ASSERT_TRUE(
      SendDrag(form, *UriList("file://otherhost/x.bmp\r\nfile://" + input + "\r\n")).DropAccepted);
  RunQueuedCalls();

  EXPECT_TRUE(alone.DropAccepted);
  EXPECT_EQ(errors, QStringList());
  const QString refused = QString::fromStdString("Not converted: file://otherhost" + input +
                                                 " (the file is on another machine)");
  const QList<QStringList> blocks = LogBlocks(form);
  ASSERT_EQ(blocks.size(), 3);
  EXPECT_EQ(blocks[0], QStringList{refused});
  EXPECT_EQ(blocks[1], QStringList{"Not converted: file://otherhost/x.bmp (the file is on another "
                                   "machine)"});
  EXPECT_EQ(blocks[2].front(), "Input: " + QString::fromStdString(input));
  EXPECT_TRUE(Exists(dir.Path() + "/a.gif"));
}

TEST(QtFileNames, RelativeStartNamesKeepTheFoldersBytes) {
  const char* argv[] = {"korvane", "a.bmp", "/abs/b.png"};
  const std::string folder = std::string("/home/me/") + kBadBytes;
  EXPECT_EQ(StartFileNames(3, argv, folder), (TNames{folder + "/a.bmp", "/abs/b.png"}));
  // The root needs no second slash; an unknown folder leaves the name.
  EXPECT_EQ(StartFileNames(2, argv, "/"), TNames{"/a.bmp"});
  EXPECT_EQ(StartFileNames(2, argv, ""), TNames{"a.bmp"});
}

// The program itself, started in a working folder whose name is not
// UTF-8, with a relative name.
TEST(QtFileNames, ProgramStartedInAFolderThatIsNotUtf8ConvertsRelativeNames) {
  TTempDir dir;
  const std::string folder = dir.Path() + "/cwd\xFF";
  std::filesystem::create_directory(std::filesystem::path(folder));
  CopyAs(folder + "/a.bmp");
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(environment);
  // Qt's strings cannot carry the folder's byte to the child: the shell
  // makes it.
  program.start("/bin/sh", {"-c", "cd \"$1/$(printf 'cwd\\377')\" && exec \"$2\" a.bmp", "sh",
                            PathOf(dir), KORVANE_WINDOW_PROGRAM});
  ASSERT_TRUE(program.waitForStarted());

  const bool written = QTest::qWaitFor(
      [&] {
        return std::filesystem::exists(std::filesystem::path(folder + "/a.gif")) ||
               program.state() == QProcess::NotRunning;
      },
      30000);
  program.kill();
  program.waitForFinished();
  EXPECT_TRUE(written);
  EXPECT_TRUE(Exists(folder + "/a.gif"));
}

// The clipboard's image is written in the working folder, whatever its
// name, and logged by that folder's full path.
TEST(QtFileNames, ClipboardOutputIsLoggedWithTheWorkingFoldersFullPath) {
  TTempDir dir;
  const std::string folder = dir.Path() + "/cwd\xFF";
  std::filesystem::create_directory(std::filesystem::path(folder));
  TCurrentDirGuard current(folder);
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QGuiApplication::clipboard()->setImage(image);
  TMainForm form;
  QStringList errors;
  form.SetErrorReporter([&](const QString& text) { errors.append(text); });

  MenuItem(form, "ClipboardMenu")->trigger();
  QGuiApplication::clipboard()->clear();

  EXPECT_EQ(errors, QStringList());
  EXPECT_TRUE(Exists(folder + "/screenshot.gif"));
  const QList<QStringList> blocks = LogBlocks(form);
  ASSERT_EQ(blocks.size(), 1);
  EXPECT_EQ(blocks[0].back(), QString::fromStdString("Output: " + folder + "/screenshot.gif"));
}

}  // namespace korvane::test
