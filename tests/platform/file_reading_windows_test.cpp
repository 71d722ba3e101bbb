// What only Windows can put under an image's name: a named pipe, refused at
// once since reading it would wait for its server to write; a device name;
// a file another program is still writing (a share mode), refused with the
// system's reason. What every system does alike is in file_reading_test.cpp.
#include <gtest/gtest.h>

#include <windows.h>

#include "errors.h"
#include "file_reading.h"
#include "load_input_image.h"
#include "recording_host.h"
#include "temp_dir.h"
#include "whole_files.h"
#include "wide_text.h"
#include "win_owners.h"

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

// A download or an editor still writing the file holds it open for writing
// (sharing reading and writing, as most writers do): the read is refused,
// naming the file, rather than taking what is there so far.
TEST(FileReadingWindows, AFileOpenForWritingIsRefusedNamingIt) {
  TTempDir dir;
  const std::string name = dir.File("download é.png");
  WriteFileBytes(name, Bytes("half an image"));
  TWindowsHandle writer(CreateFileW(SystemPath(name).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(writer.Valid());
  const std::string expected = name + ": cannot open: " + SystemErrorText(ERROR_SHARING_VIOLATION);
  try {
    ReadWholeFile(name, 1 << 20);
    FAIL() << "read while a writer holds it";
  } catch (const TFileError& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
  TRecordingHost host;
  try {
    LoadInputImage(name, host);
    FAIL() << "loaded while a writer holds it";
  } catch (const TFileError& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
  EXPECT_TRUE(host.Lines.empty());
  // Once the writer is done the file reads; another reader does not stand
  // in the way.
  writer.Close();
  TWindowsHandle reader(CreateFileW(SystemPath(name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(reader.Valid());
  EXPECT_EQ(ReadWholeFile(name, 1 << 20), Bytes("half an image"));
}

}  // namespace
}  // namespace korvane::test
