// A folder mounted inside a dropped folder, or a file bound over one of its
// files, belongs to another file system or mount: the listing leaves it out
// as it leaves out links, so that a drop never walks outside the folder
// dropped. Mounting needs the rights of root; where they are missing the
// cases are skipped. The mounts are made in a mount namespace of this
// process's own, so they vanish with it whatever happens.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "folder_listing.h"
#include "folders.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane::test {
namespace {

// Unmounts on the way out, whatever the test did.
class TMount {
 public:
  TMount(const std::string& source, const std::string& target, const char* type,
         unsigned long flags)
      : target_(target) {
    if (::mount(source.c_str(), target.c_str(), type, flags, nullptr) != 0) {
      error_ = std::strerror(errno);
    }
  }
  ~TMount() {
    if (error_.empty()) ::umount2(target_.c_str(), MNT_DETACH);
  }
  TMount(const TMount&) = delete;
  TMount& operator=(const TMount&) = delete;
  // Empty when mounted; else the system's reason.
  const std::string& Error() const { return error_; }

 private:
  std::string target_;
  std::string error_;
};

// Gives the process a mount namespace of its own, once, whose mounts do not
// reach the rest of the machine; false where the system refuses.
bool OwnMountNamespace() {
  static const bool owned = [] {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return owned;
}

TFolderEntryKind KindOf(const std::vector<TFolderEntry>& entries, const std::string& name) {
  const auto entry = std::find_if(entries.begin(), entries.end(),
                                  [&](const TFolderEntry& e) { return e.Name == name; });
  if (entry == entries.end()) ADD_FAILURE() << name << " is not listed";
  return entry == entries.end() ? TFolderEntryKind::Other : entry->Kind;
}

// Whether the system tells each file's mount, which alone tells a bind
// mount from the same file system (an emulator may not: qemu's user mode
// gives every file mount 0).
bool SystemTellsMounts(const std::string& path) {
  struct statx status;
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MNT_ID, &status) != 0) return false;
  return (status.stx_mask & STATX_MNT_ID) != 0 && status.stx_mnt_id != 0;
}

struct TMountCase {
  const char* Name;
  const char* Type;  // the file system mounted, or null for a bind mount of `outside`
  bool File;         // a file bound over a file of the folder
};

std::ostream& operator<<(std::ostream& out, const TMountCase& c) { return out << c.Name; }

const TMountCase kMountCases[] = {
    {"TmpfsFolder", "tmpfs", false},
    // The same file system, so the same device: only the mount tells.
    {"BoundFolderFromElsewhere", nullptr, false},
    {"BoundFile", nullptr, true},
};

class FolderListingPosix : public testing::TestWithParam<TMountCase> {};

TEST_P(FolderListingPosix, EntriesOnAnotherMountAreLeftOut) {
  const TMountCase& c = GetParam();
  if (!OwnMountNamespace()) GTEST_SKIP() << "mounting is not allowed here";
  const TTempDir temp;
  if (c.Type == nullptr && !SystemTellsMounts(temp.Path())) {
    GTEST_SKIP() << "this system does not tell a file's mount";
  }
  const std::string dropped = temp.File("dropped");
  const std::string outside = temp.File("outside");
  MakeFolder(dropped);
  MakeFolder(outside);
  WriteFileBytes(dropped + "/plain.bmp", "BM");
  MakeFolder(dropped + "/plain folder");
  const std::string target = dropped + (c.File ? "/bound.bmp" : "/mounted");
  if (c.File) {
    WriteFileBytes(target, "BM");
    WriteFileBytes(outside + "/elsewhere.bmp", "BM elsewhere");
  } else {
    MakeFolder(target);
    WriteFileBytes(outside + "/elsewhere.bmp", "BM");
  }
  const TMount mount(c.Type != nullptr ? std::string("korvane-test")
                     : c.File          ? outside + "/elsewhere.bmp"
                                       : outside,
                     target, c.Type, c.Type != nullptr ? 0 : MS_BIND);
  if (!mount.Error().empty()) GTEST_SKIP() << "cannot mount: " << mount.Error();
  if (c.Type != nullptr) WriteFileBytes(target + "/inside.bmp", "BM");

  const std::vector<TFolderEntry> entries = ListFolder(dropped, true);
  EXPECT_EQ(entries.size(), 3u);
  EXPECT_EQ(KindOf(entries, "plain.bmp"), TFolderEntryKind::File);
  EXPECT_EQ(KindOf(entries, "plain folder"), TFolderEntryKind::Folder);
  EXPECT_EQ(KindOf(entries, c.File ? "bound.bmp" : "mounted"), TFolderEntryKind::Other);
  // A mounted folder dropped itself is listed as any folder.
  if (!c.File) {
    const std::vector<TFolderEntry> inside = ListFolder(target, true);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].Kind, TFolderEntryKind::File);
  }
}

INSTANTIATE_TEST_SUITE_P(Mounts, FolderListingPosix, testing::ValuesIn(kMountCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace korvane::test
