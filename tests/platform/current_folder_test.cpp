// The working folder as the system spells it: its name's bytes on POSIX
// systems even where they are not UTF-8, any Unicode name on Windows.
#include "current_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "current_dir_guard.h"
#include "path_syntax.h"
#include "temp_dir.h"

namespace korvane::test {
namespace {

TEST(CurrentFolder, IsTheWorkingFolderByItsOwnName) {
  const char* const names[] = {
      "plain",
      "caf\xC3\xA9 \xE5\x86\x99\xE7\x9C\x9F",
#ifndef _WIN32
      // Not UTF-8: a POSIX name is bytes.
      "cwd\xFF",
#endif
  };
  TTempDir dir;
  for (const char* name : names) {
    const std::string folder = PathInFolder(dir.Path(), name);
    std::filesystem::path path;
#ifdef _WIN32
    path = std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(folder.c_str())));
#else
    path = std::filesystem::path(folder);
#endif
    std::filesystem::create_directory(path);
    const TCurrentDirGuard inside(path);
    EXPECT_EQ(CurrentFolder(), folder) << name;
  }
}

TEST(CurrentFolder, NameJoinsTheFolderByOneDelimiter) {
  const struct {
    const char* Folder;
    const char* Name;
    const char* Joined;
  } cases[] = {
      {"", "a.png", "a.png"},
#ifdef _WIN32
      {"C:\\pics", "a.png", "C:\\pics\\a.png"},
      {"C:\\", "a.png", "C:\\a.png"},
      {"C:/pics/", "a.png", "C:/pics/a.png"},
#else
      {"/home/me", "a.png", "/home/me/a.png"},
      {"/", "a.png", "/a.png"},
      {"/home/me/", "sub/a.png", "/home/me/sub/a.png"},
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(PathInFolder(c.Folder, c.Name), c.Joined) << c.Folder;
}

}  // namespace
}  // namespace korvane::test
