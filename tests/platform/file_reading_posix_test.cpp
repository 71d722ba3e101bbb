// What only a POSIX system can put under an image's name: a named pipe
// (FIFO), a link to a device, a file without read permission. Each is
// loaded as an image, so the refusal is the one the program meets. What
// every system does alike is in file_reading_test.cpp.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "errors.h"
#include "load_input_image.h"
#include "recording_host.h"
#include "temp_dir.h"
#include "test_data_path.h"

namespace korvane::test {
namespace {

class FileReadingPosix : public testing::Test {
 protected:
  // The message LoadInputImage fails with. A load still waiting after a
  // generous while is released by opening the other end of the pipe, so a
  // regression fails the test instead of hanging the suite.
  std::string FailureOf(const std::string& path) {
    auto load = std::async(std::launch::async, [&] {
      try {
        LoadInputImage(path, host_);
      } catch (const TFileError& e) {
        return std::string(e.what());
      }
      return std::string("loaded");
    });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
      load.wait();
      return "blocked waiting for the file";
    }
    return load.get();
  }

  TTempDir dir_;
  TRecordingHost host_;
};

TEST_F(FileReadingPosix, NamedPipeIsRefusedWithoutWaitingForAWriter) {
  const std::string pipe = dir_.File("x.png");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(FailureOf(pipe), pipe + ": not a regular file");
  EXPECT_TRUE(host_.Lines.empty());
}

// An endless device behind an image's name is refused before a byte is read.
TEST_F(FileReadingPosix, DeviceIsRefusedUnread) {
  const std::filesystem::path device = dir_.File("zero.bmp");
  std::filesystem::create_symlink("/dev/zero", device);
  EXPECT_EQ(FailureOf(device.string()), device.string() + ": not a regular file");
}

TEST_F(FileReadingPosix, FileWithoutReadPermissionFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
  const std::filesystem::path path = dir_.File("locked.bmp");
  std::filesystem::copy_file(TestDataPath("bmpsuite/g/pal8.bmp"), path);
  std::filesystem::permissions(path, std::filesystem::perms::none);
  const std::string message = FailureOf(path.string());
  EXPECT_TRUE(message.starts_with(path.string() + ": cannot open: ")) << message;
}

}  // namespace
}  // namespace korvane::test
