// A named pipe under an image's name is refused at once: reading it would
// wait for its server to write.
#include <gtest/gtest.h>

#include <windows.h>

#include "errors.h"
#include "file_reading.h"
#include "load_input_image.h"
#include "recording_host.h"
#include "temp_dir.h"
#include "whole_files.h"
#include "wide_text.h"

namespace korvane::test {
namespace {

TEST(FileReadingWindows, NamedPipeIsNotARegularFile) {
  const std::string name =
      "\\\\.\\pipe\\korvane-" + std::to_string(GetCurrentProcessId()) + "-x.png";
  TWindowsHandle server(CreateNamedPipeW(WideFromUtf8(name).c_str(), PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr));
  ASSERT_TRUE(server.Valid());
  TRecordingHost host;
  try {
    LoadInputImage(name, host);
    FAIL() << "read";
  } catch (const TFileError& e) {
    EXPECT_EQ(std::string(e.what()), name + ": not a regular file");
  }
}

TEST(FileReadingWindows, ConsoleDeviceNameIsNotARegularFile) {
  // "CON" names the console in every folder, with any extension.
  EXPECT_THROW(ReadWholeFile("CON", 1 << 20), TFileError);
}

TEST(FileReadingWindows, ReadsAFileWhateverItsName) {
  TTempDir dir;
  const std::string name = dir.File("Ärger 写真 😀.png");
  WriteFileBytes(name, Bytes("bytes"));
  EXPECT_EQ(ReadWholeFile(name, 1 << 20), Bytes("bytes"));
  EXPECT_FALSE(ReadWholeFile(name, 4).has_value());
}

}  // namespace
}  // namespace korvane::test
