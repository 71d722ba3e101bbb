// Output files where only Windows sets the scene: letter case that makes
// no other name, names with any characters and of any length, a process
// ended in the middle of a write, and a scanner that opens the new file
// before it has its name. What every system does
// alike is in new_file_test.cpp.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>
#include <utility>
#include <vector>

#include "current_dir_guard.h"
#include "file_reading.h"
#include "folders.h"
#include "free_name_writer.h"
#include "name_lookup.h"
#include "new_file.h"
#include "new_file_cases.h"
#include "new_file_hook_windows.h"
#include "temp_dir.h"
#include "whole_files.h"
#include "wide_text.h"
#include "win_owners.h"

namespace korvane::test {
namespace {

const std::vector<uint8_t>& kData = kNewFileData;

class NewFileWindows : public testing::TestWithParam<TCreateMethod> {
 protected:
  TTempDir dir_;
};

// Letter case does not make another name on Windows.
TEST_P(NewFileWindows, LetterCaseMakesNoOtherName) {
  EXPECT_EQ(WriteNewFile(dir_.File("photo.gif"), kData, GetParam()), TCreateResult::Written);
  EXPECT_EQ(WriteNewFile(dir_.File("PHOTO.GIF"), Bytes("other"), GetParam()),
            TCreateResult::NameTaken);
  EXPECT_EQ(ReadFileBytes(dir_.File("photo.gif")), kData);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"photo.gif"});
}

// Japanese, accented and emoji characters, in folders nested beyond 260
// characters: written, found taken, and read back.
TEST_P(NewFileWindows, UnicodeNamesBeyondTheClassicPathLimit) {
  std::string folder = dir_.Path();
  while (folder.size() < 300) {
    folder += "\\写真フォルダ-é-😀-0123456789";
    MakeFolder(folder);
  }
  const std::string name = folder + "\\写真 é😀.gif";
  ASSERT_GT(name.size(), 260u);
  EXPECT_EQ(WriteNewFile(name, kData, GetParam()), TCreateResult::Written);
  EXPECT_TRUE(IsNameTaken(name));
  EXPECT_EQ(ReadWholeFile(name, 1 << 20), kData);
  EXPECT_EQ(WriteNewFile(name, Bytes("other"), GetParam()), TCreateResult::NameTaken);
  EXPECT_EQ(TTempDir::EntriesOf(folder), std::vector<std::string>{"写真 é😀.gif"});
}

// A short relative name whose full path, against a short working folder,
// passes the classic limit: the long form is decided from the full path.
TEST_P(NewFileWindows, RelativeNameWhoseFullPathIsLong) {
  std::string relative;
  while (dir_.Path().size() + relative.size() < 256) {
    if (!relative.empty()) relative += '\\';
    relative += "folder-0123456789-abcdefghij";
    MakeFolder(dir_.File(relative));
  }
  ASSERT_LT(relative.size(), 248u);
  const std::string name = relative + "\\photo.gif";
  const TCurrentDirGuard inside(dir_.Path());
  // Wine has no such limit, so the decision itself is checked as well.
  EXPECT_TRUE(SystemPath(name).starts_with(L"\\\\?\\")) << name;
  EXPECT_EQ(WriteNewFile(name, kData, GetParam()), TCreateResult::Written);
  EXPECT_TRUE(IsNameTaken(name));
  EXPECT_TRUE(IsDirectory(relative));
  EXPECT_EQ(ReadWholeFile(name, 1 << 20), kData);
  EXPECT_EQ(WriteNewFile(name, Bytes("other"), GetParam()), TCreateResult::NameTaken);
  EXPECT_EQ(TTempDir::EntriesOf(dir_.File(relative)), std::vector<std::string>{"photo.gif"});
}

// A process ended while it writes the file (by Task Manager, a logoff, the
// power button) leaves no file behind, neither the hidden temporary one nor
// a partial one under the output's name: the system removes what the process
// had marked for removal. The helper program writes the file and waits, its
// data written, until it is ended here.
TEST_P(NewFileWindows, AProcessEndedDuringTheWriteLeavesNoFile) {
  const TTempDir markers;
  const std::string marker = markers.File("written");
  const std::wstring method =
      GetParam() == TCreateMethod::OpenExclusive ? L"exclusive" : L"automatic";
  // Each argument quoted; none holds a quote of its own.
  std::wstring line;
  for (const std::wstring& arg :
       {WideFromUtf8(KORVANE_HOLD_NEW_FILE_PATH), WideFromUtf8(dir_.File("photo.gif")), method,
        WideFromUtf8(marker)}) {
    line.append(line.empty() ? L"\"" : L" \"").append(arg).append(L"\"");
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &process))
      << SystemErrorText(GetLastError());
  const TWindowsHandle thread(process.hThread), child(process.hProcess);
  // A fresh wine prefix takes seconds to start a program.
  for (int wait = 0; wait < 600 && !FileExists(marker); ++wait) {
    if (WaitForSingleObject(child.Get(), 100) == WAIT_OBJECT_0) break;
  }
  ASSERT_TRUE(FileExists(marker)) << "the helper did not reach the end of its write";
  ASSERT_EQ(dir_.Entries().size(), 1u);
  ASSERT_TRUE(TerminateProcess(child.Get(), 9));
  ASSERT_EQ(WaitForSingleObject(child.Get(), 30000), WAIT_OBJECT_0);
  // The system closes the ended process's handles, and so removes the file,
  // as it ends the process; a moment is allowed for that all the same.
  for (int wait = 0; wait < 50 && !dir_.Entries().empty(); ++wait) Sleep(100);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Methods, NewFileWindows,
                         testing::Values(TCreateMethod::Automatic, TCreateMethod::OpenExclusive),
                         CreateMethodName);

// What a virus scanner or an indexer does to a new file, which no test
// machine can arrange: once the data is written, and before the file has its
// name, it opens the file to read it, sharing reading and writing but not
// deletion, and holds it for 300 ms from a thread of its own. The first time,
// it may also create the final name meanwhile, as another program might.
class TScanner {
 public:
  explicit TScanner(std::string takeName = "") : takeName_(std::move(takeName)) {
    SetBeforeNamingHook([this](const std::wstring& temporary) { Scan(temporary); });
  }
  ~TScanner() { Finish(); }
  TScanner(const TScanner&) = delete;
  TScanner& operator=(const TScanner&) = delete;

  // Waits until the scanner has let go of every file it opened.
  void Finish() {
    SetBeforeNamingHook({});
    for (std::thread& holder : holders_) holder.join();
    holders_.clear();
  }
  int Scans() const { return scans_; }

 private:
  void Scan(const std::wstring& temporary) {
    ++scans_;
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      holders_.emplace_back([file] {
        Sleep(300);
        CloseHandle(file);
      });
    }
    if (!takeName_.empty()) WriteFileBytes(takeName_, Bytes("taken"));
    takeName_.clear();
  }

  std::string takeName_;
  int scans_ = 0;
  std::vector<std::thread> holders_;
};

TEST(NewFileWindowsScanner, AScanOfTheNewFileNeitherFailsTheWriteNorLeavesATemporaryFile) {
  TTempDir dir;
  TScanner scanner;
  EXPECT_EQ(WriteNewFile(dir.File("photo.gif"), kData, TCreateMethod::Automatic),
            TCreateResult::Written);
  scanner.Finish();
  EXPECT_EQ(scanner.Scans(), 1);
  EXPECT_EQ(ReadFileBytes(dir.File("photo.gif")), kData);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"photo.gif"});
}

// The name is taken while the temporary file is scanned: the write moves on
// to the next name, and the temporary file goes all the same.
TEST(NewFileWindowsScanner, AScanDuringARefusedRenameLeavesNoTemporaryFile) {
  TTempDir dir;
  TNameSequence names(dir.File("photo.gif"));
  {
    TScanner scanner(dir.File("photo.gif"));
    EXPECT_EQ(WriteUnderFreeName(names, kData, {}, TCreateMethod::Automatic),
              dir.File("photo[1].gif"));
  }
  EXPECT_EQ(ReadFileBytes(dir.File("photo.gif")), Bytes("taken"));
  EXPECT_EQ(ReadFileBytes(dir.File("photo[1].gif")), kData);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"photo.gif", "photo[1].gif"}));
}

}  // namespace
}  // namespace korvane::test
