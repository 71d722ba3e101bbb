// File names as the system gives them: a uri-list's entries decoded to the
// bytes of the name (which need not be UTF-8), the hosts that are this
// machine and the ones that are not, and the working folder taken from the
// system for relative start files and the clipboard's output.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QtTest>
#include <filesystem>
#include <string>
#include <vector>

#include "drop_intake.h"
#include "main_form.h"
#include "start_files.h"
#include "test_support.h"

namespace korvane::test {

namespace {

using TNames = std::vector<std::string>;

const char kRgbBmp[] = "bmpsuite/g/rgb24.bmp";
// Not UTF-8: a name a file system of another locale (or a camera) can hold.
const char kBadBytes[] = "bad\xFF\xFE";

std::string Bytes(const QString& path) { return path.toStdString(); }

// Copies a test image under a name given as bytes.
void CopyAs(const std::string& target) {
  std::filesystem::copy_file(std::filesystem::path(Bytes(TestImage(kRgbBmp))),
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

// The working folder for a test's duration, named by bytes.
class TWorkingFolder {
 public:
  explicit TWorkingFolder(const std::string& path) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(std::filesystem::path(path));
  }
  ~TWorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  TWorkingFolder(const TWorkingFolder&) = delete;
  TWorkingFolder& operator=(const TWorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace

class TFileNameTests : public QObject {
  Q_OBJECT

 private slots:
  void uriListEntriesBecomeNamesOfThisMachine_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<TNames>("files");
    QTest::addColumn<TNames>("refused");
    QTest::newRow("empty host") << QByteArray("file:///tmp/a.bmp\r\n") << TNames{"/tmp/a.bmp"}
                                << TNames{};
    QTest::newRow("localhost") << QByteArray("file://localhost/home/me/a.bmp\r\n")
                               << TNames{"/home/me/a.bmp"} << TNames{};
    QTest::newRow("localhost in capitals")
        << QByteArray("FILE://LocalHost/a.bmp") << TNames{"/a.bmp"} << TNames{};
    QTest::newRow("no host part") << QByteArray("file:/home/me/a.bmp") << TNames{"/home/me/a.bmp"}
                                  << TNames{};
    QTest::newRow("another host") << QByteArray("file://otherhost/x.bmp\r\nfile:///y.bmp\r\n")
                                  << TNames{"/y.bmp"} << TNames{"file://otherhost/x.bmp"};
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("file:///tmp/bad%FF%fe.bmp") << TNames{"/tmp/bad\xFF\xFE.bmp"} << TNames{};
    QTest::newRow("UTF-8 and a blank")
        << QByteArray("file:///tmp/%E5%86%99%20真.jpg") << TNames{"/tmp/写 真.jpg"} << TNames{};
    QTest::newRow("a percent sign that escapes nothing")
        << QByteArray("file:///tmp/100%.png\nfile:///tmp/%zz.png\nfile:///tmp/%4")
        << TNames{"/tmp/100%.png", "/tmp/%zz.png", "/tmp/%4"} << TNames{};
    QTest::newRow("comments, LF line ends, empty lines")
        << QByteArray("# from a file manager\n\nfile:///a.png\nfile:///b.png")
        << TNames{"/a.png", "/b.png"} << TNames{};
    QTest::newRow("no files among them")
        << QByteArray("https://example.org/a.png\r\nmailto:me@example.org\r\nfile:relative.png")
        << TNames{} << TNames{};
    // No name holds a zero byte: it would cut the name the system sees.
    QTest::newRow("zero byte") << QByteArray("file:///tmp/a%00.png.exe") << TNames{} << TNames{};
  }

  void uriListEntriesBecomeNamesOfThisMachine() {
    QFETCH(QByteArray, list);
    QFETCH(TNames, files);
    QFETCH(TNames, refused);
    const TDroppedNames names = NamesFromUriList(std::string_view(list.constData(), list.size()));
    QCOMPARE(names.Files, files);
    QCOMPARE(names.Refused, refused);
  }

  // Dropped and pasted files whose names are not UTF-8, or whose URI names
  // this machine as localhost, open under the names the system has.
  void droppedAndPastedNamesOpenAsTheSystemSpellsThem_data() {
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("host");
    QTest::newRow("dropped") << false << QString();
    QTest::newRow("dropped, localhost") << false << "localhost";
    QTest::newRow("pasted") << true << QString();
    QTest::newRow("pasted, localhost") << true << "localhost";
  }

  void droppedAndPastedNamesOpenAsTheSystemSpellsThem() {
    QFETCH(bool, pasted);
    QFETCH(QString, host);
    QTemporaryDir dir;
    const std::string folder = Bytes(dir.path());
    const std::string input = folder + "/" + kBadBytes + ".bmp";
    CopyAs(input);
    const std::string uri = "file://" + Bytes(host) + folder + "/bad%FF%FE.bmp\r\n";
    TMainForm form;
    QStringList errors;
    form.SetErrorReporter([&](const QString& text) { errors.append(text); });

    if (pasted) {
      QGuiApplication::clipboard()->setMimeData(UriList(uri).release());
      MenuItem(form, "ClipboardMenu")->trigger();
      QGuiApplication::clipboard()->clear();
    } else {
      QVERIFY(SendDrag(form, *UriList(uri)).DropAccepted);
      RunQueuedCalls();
    }

    QCOMPARE(errors, QStringList());
    QVERIFY(Exists(folder + "/" + kBadBytes + ".gif"));
    const QList<QStringList> blocks = LogBlocks(form);
    QCOMPARE(blocks.size(), 1);
    QCOMPARE(blocks[0].front(), "Input: " + QString::fromStdString(input));
  }

  // A file on another machine is no file of this one: the drop is taken,
  // the log says which URI was left out, and the local files still convert.
  void fileOfAnotherHostIsLeftOutWithALine() {
    QTemporaryDir dir;
    const std::string input = Bytes(dir.path()) + "/a.bmp";
    CopyAs(input);
    TMainForm form;
    QStringList errors;
    form.SetErrorReporter([&](const QString& text) { errors.append(text); });

    const TDropAnswer alone = SendDrag(form, *UriList("file://otherhost" + input + "\r\n"));
    RunQueuedCalls();
    QVERIFY(SendDrag(form, *UriList("file://otherhost/x.bmp\r\nfile://" + input + "\r\n"))
                .DropAccepted);
    RunQueuedCalls();

    QVERIFY(alone.DropAccepted);
    QCOMPARE(errors, QStringList());
    const QString refused = QString::fromStdString("Not converted: file://otherhost" + input +
                                                   " (the file is on another machine)");
    const QList<QStringList> blocks = LogBlocks(form);
    QCOMPARE(blocks.size(), 3);
    QCOMPARE(blocks[0], QStringList{refused});
    QCOMPARE(blocks[1], QStringList{"Not converted: file://otherhost/x.bmp (the file is on another "
                                    "machine)"});
    QCOMPARE(blocks[2].front(), "Input: " + QString::fromStdString(input));
    QVERIFY(Exists(Bytes(dir.path()) + "/a.gif"));
  }

  void relativeStartNamesKeepTheFoldersBytes() {
    const char* argv[] = {"korvane", "a.bmp", "/abs/b.png"};
    const std::string folder = std::string("/home/me/") + kBadBytes;
    QCOMPARE(StartFileNames(3, argv, folder), (TNames{folder + "/a.bmp", "/abs/b.png"}));
    // The root needs no second slash; an unknown folder leaves the name.
    QCOMPARE(StartFileNames(2, argv, "/"), TNames{"/a.bmp"});
    QCOMPARE(StartFileNames(2, argv, ""), TNames{"a.bmp"});
  }

  // The program itself, started in a working folder whose name is not
  // UTF-8, with a relative name.
  void programStartedInAFolderThatIsNotUtf8ConvertsRelativeNames() {
    QTemporaryDir dir;
    const std::string folder = Bytes(dir.path()) + "/cwd\xFF";
    std::filesystem::create_directory(std::filesystem::path(folder));
    CopyAs(folder + "/a.bmp");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    // Qt's strings cannot carry the folder's byte to the child: the shell
    // makes it.
    program.start("/bin/sh", {"-c", "cd \"$1/$(printf 'cwd\\377')\" && exec \"$2\" a.bmp", "sh",
                              dir.path(), KORVANE_WINDOW_PROGRAM});
    QVERIFY(program.waitForStarted());

    const bool written = QTest::qWaitFor(
        [&] {
          return std::filesystem::exists(std::filesystem::path(folder + "/a.gif")) ||
                 program.state() == QProcess::NotRunning;
        },
        30000);
    program.kill();
    program.waitForFinished();
    QVERIFY(written);
    QVERIFY(Exists(folder + "/a.gif"));
  }

  // The clipboard's image is written in the working folder, whatever its
  // name, and logged by that folder's full path.
  void clipboardOutputIsLoggedWithTheWorkingFoldersFullPath() {
    QTemporaryDir dir;
    const std::string folder = Bytes(dir.path()) + "/cwd\xFF";
    std::filesystem::create_directory(std::filesystem::path(folder));
    TWorkingFolder current(folder);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QGuiApplication::clipboard()->setImage(image);
    TMainForm form;
    QStringList errors;
    form.SetErrorReporter([&](const QString& text) { errors.append(text); });

    MenuItem(form, "ClipboardMenu")->trigger();
    QGuiApplication::clipboard()->clear();

    QCOMPARE(errors, QStringList());
    QVERIFY(Exists(folder + "/screenshot.gif"));
    const QList<QStringList> blocks = LogBlocks(form);
    QCOMPARE(blocks.size(), 1);
    QCOMPARE(blocks[0].back(), QString::fromStdString("Output: " + folder + "/screenshot.gif"));
  }
};

std::unique_ptr<QObject> MakeFileNameTests() { return std::make_unique<TFileNameTests>(); }

}  // namespace korvane::test

#include "file_names_test.moc"
