// korvane-cli.exe itself, started as Windows starts it: a UTF-16 command
// line, the log redirected to a file.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "folders.h"
#include "name_lookup.h"
#include "temp_dir.h"
#include "test_data_path.h"
#include "whole_files.h"
#include "wide_text.h"
#include "win_owners.h"

namespace korvane::test {
namespace {

struct TRun {
  DWORD ExitCode = 0;
  std::string Out;  // UTF-8, "\r\n" line ends
};

// Runs the program with each argument quoted, standard output into a file,
// in the given working folder (the test's own when empty).
TRun RunCli(TTempDir& dir, const std::vector<std::string>& args,
            const std::string& workFolder = "") {
  std::wstring line = L"\"" + WideFromUtf8(KORVANE_CLI_PATH) + L"\"";
  for (const std::string& arg : args) line += L" \"" + WideFromUtf8(arg) + L"\"";
  const std::string outName = dir.File("stdout.txt");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  TWindowsHandle out(CreateFileW(SystemPath(outName).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                 &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out.Valid()) throw std::runtime_error("cannot create " + outName);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out.Get();
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  const std::wstring work = SystemPath(workFolder);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      workFolder.empty() ? nullptr : work.c_str(), &startup, &process)) {
    throw std::runtime_error("cannot start " + std::string(KORVANE_CLI_PATH) + ": " +
                             SystemErrorText(GetLastError()));
  }
  TWindowsHandle thread(process.hThread), running(process.hProcess);
  WaitForSingleObject(running.Get(), INFINITE);
  TRun run;
  GetExitCodeProcess(running.Get(), &run.ExitCode);
  out.Close();
  const std::vector<uint8_t> bytes = ReadFileBytes(outName);
  run.Out.assign(bytes.begin(), bytes.end());
  DeleteFileW(SystemPath(outName).c_str());
  return run;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(CliProgramWindows, ConvertsUnicodeNamesGivenAsUtf16Arguments) {
  TTempDir dir;
  const std::vector<uint8_t> png = ReadTestFile("pngsuite/basn2c08.png");
  const std::vector<std::string> names = {"写真.png", "Café déjà vu.png", "😀 smile.png"};
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    paths.push_back(dir.File(name));
    WriteFileBytes(paths.back(), png);
  }
  const TRun run = RunCli(dir, paths);
  EXPECT_EQ(run.ExitCode, 0u) << run.Out;
  for (const std::string& path : paths) {
    const std::string gif = path.substr(0, path.size() - 4) + ".gif";
    EXPECT_TRUE(Contains(run.Out, "Input: " + path + "\r\n")) << run.Out;
    EXPECT_TRUE(Contains(run.Out, "Output: " + gif + "\r\n")) << run.Out;
    const std::vector<uint8_t> written = ReadFileBytes(gif);
    EXPECT_EQ(
        std::string(written.begin(), written.begin() + std::min<std::size_t>(6, written.size())),
        "GIF87a");
  }
}

TEST(CliProgramWindows, ConvertsAPathBeyondTheClassicLimit) {
  TTempDir dir;
  std::string folder = dir.Path();
  while (folder.size() < 280) {
    folder += "\\長いフォルダの名前-long-folder-name";
    MakeFolder(folder);
  }
  const std::string input = folder + "\\photo.png";
  WriteFileBytes(input, ReadTestFile("pngsuite/basn2c08.png"));
  const TRun run = RunCli(dir, {"--format=png", input});
  EXPECT_EQ(run.ExitCode, 0u) << run.Out;
  EXPECT_TRUE(Contains(run.Out, "Output: " + folder + "\\photo[1].png\r\n")) << run.Out;
  EXPECT_EQ(TTempDir::EntriesOf(folder), (std::vector<std::string>{"photo.png", "photo[1].png"}));
}

// The same path written with slashes, as Windows takes it too.
std::string WithSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// Wine shows the Unix root as drive Z, and /dev/shm there is another file
// system than /tmp: as two volumes are on Windows, between which a file
// cannot be renamed.
bool HasTwoVolumesOnDriveZ() { return IsDirectory("Z:\\dev\\shm") && IsDirectory("Z:\\tmp"); }

// Inputs named with slashes ("Z:/tmp/.../a.png", "/tmp/.../x.y/b.png" from
// the current drive's root), converted from a working folder on another
// volume: each output, and the hidden temporary file it is written through,
// is made in the input's folder, never in the working folder, where the
// final rename would cross volumes.
TEST(CliProgramWindows, SlashPathsFromAWorkingFolderOnAnotherVolume) {
  if (!HasTwoVolumesOnDriveZ()) GTEST_SKIP() << "needs wine's drive Z with /tmp and /dev/shm";
  TTempDir dir;
  TTempDir work("Z:\\dev\\shm");
  TTempDir inputs("Z:\\tmp");
  MakeFolder(inputs.File("x.y"));
  const std::vector<uint8_t> png = ReadTestFile("pngsuite/basn2c08.png");
  WriteFileBytes(inputs.File("a.png"), png);
  WriteFileBytes(inputs.File("x.y\\b.png"), png);
  const std::string folder = WithSlashes(inputs.Path());  // "Z:/tmp/korvane-test-..."
  const std::string drive = folder + "/a.png";
  const std::string rooted = folder.substr(2) + "/x.y/b.png";  // "/tmp/korvane-test-..."

  for (const char* counter : {"", "[1]"}) {
    const TRun run = RunCli(dir, {drive, rooted}, work.Path());
    EXPECT_EQ(run.ExitCode, 0u) << run.Out;
    EXPECT_TRUE(Contains(run.Out, "Output: " + folder + "/a" + counter + ".gif\r\n")) << run.Out;
    EXPECT_TRUE(Contains(run.Out, "Output: " + folder.substr(2) + "/x.y/b" + counter + ".gif\r\n"))
        << run.Out;
  }
  EXPECT_EQ(inputs.Entries(), (std::vector<std::string>{"a.gif", "a.png", "a[1].gif", "x.y"}));
  EXPECT_EQ(TTempDir::EntriesOf(inputs.File("x.y")),
            (std::vector<std::string>{"b.gif", "b.png", "b[1].gif"}));
  EXPECT_EQ(work.Entries(), std::vector<std::string>{});
}

// A short relative name in a working folder deep enough that the full path
// passes the classic limit of 260 characters.
TEST(CliProgramWindows, ConvertsARelativeNameWhoseFullPathIsLong) {
  TTempDir dir;
  std::string relative;
  while (dir.Path().size() + relative.size() < 256) {
    relative += (relative.empty() ? "" : "\\") + std::string("folder-0123456789-abcdefghij");
    MakeFolder(dir.File(relative));
  }
  ASSERT_LT(relative.size(), 248u);
  WriteFileBytes(dir.File(relative + "\\photo.png"), ReadTestFile("pngsuite/basn2c08.png"));
  const TRun run = RunCli(dir, {"--format=png", relative + "\\photo.png"}, dir.Path());
  EXPECT_EQ(run.ExitCode, 0u) << run.Out;
  EXPECT_TRUE(Contains(run.Out, "Output: " + relative + "\\photo[1].png\r\n")) << run.Out;
  EXPECT_EQ(TTempDir::EntriesOf(dir.File(relative)),
            (std::vector<std::string>{"photo.png", "photo[1].png"}));
}

TEST(CliProgramWindows, NeverReplacesAnExistingOutput) {
  TTempDir dir;
  WriteFileBytes(dir.File("photo.png"), ReadTestFile("pngsuite/basn2c08.png"));
  WriteFileBytes(dir.File("photo.gif"), Bytes("mine"));
  const TRun run = RunCli(dir, {dir.File("photo.png")});
  EXPECT_EQ(run.ExitCode, 0u) << run.Out;
  EXPECT_EQ(ReadFileBytes(dir.File("photo.gif")), Bytes("mine"));
  EXPECT_TRUE(Contains(run.Out, "Output: " + dir.File("photo[1].gif\r\n"))) << run.Out;
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"photo.gif", "photo.png", "photo[1].gif"}));
}

}  // namespace
}  // namespace korvane::test
