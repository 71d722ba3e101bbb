// A drop's names turned into the steps both windows run: folders replaced
// by their images in name order, each file numbered for the progress, and
// a folder's line logged when the drop reaches it.
#include "drop_inputs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "folders.h"
#include "path_syntax.h"
#include "recording_host.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane {
namespace {

using test::TRecordingHost;
using test::TTempDir;
using TKind = TDropStep::TKind;

// A path inside the folder, with the system's separator.
std::string In(const std::string& folder, const std::string& name) {
  // Tests write names with "/". The loop below runs over the joined path, so a "/" in the folder
  // part is replaced as well.
  std::string path = folder + PathDelimiters().front() + name;
  for (char& c : path) c = c == '/' ? PathDelimiters().front() : c;
  return path;
}

// Every file gets the same text, whatever its extension, so a plan can tell images from other
// files by name only.
void Touch(const std::string& path) { test::WriteFileBytes(path, "bytes are not read here"); }

// Only Folder steps get a prefix; a step of another kind shows as its bare name.
std::vector<std::string> StepNames(const TDropPlan& plan) {
  std::vector<std::string> names;
  for (const TDropStep& step : plan.Steps) {
    names.push_back((step.Kind == TKind::Folder ? "folder " : "") + step.Name);
  }
  return names;
}

TEST(PlanDrop, FolderBecomesItsImagesInNameOrderWithSubfoldersInPlace) {
  TTempDir dir;
  const std::string top = dir.File("Top");
  test::MakeFolders(In(top, "b sub/deeper"));
  // A subfolder without images must leave no trace in the plan, neither a step nor a count.
  test::MakeFolders(In(top, "empty"));
  // Letters compared without case ("b sub" before "B.bmp": a space sorts
  // before a dot); names equal but for case by their bytes.
  for (const char* name : {"C.JPEG", "a.png", "B.bmp", "b.Jpg", "d.txt", "e.gif", "noextension",
                           "b sub/x.png", "b sub/deeper/y.bmp", "b sub/readme.md"}) {
    Touch(In(top, name));
  }
  const std::string single = dir.File("single.png");
  Touch(single);

  const TDropPlan plan = PlanDrop({single, top, dir.File("missing.jpg")});

  // The subfolders get no step of their own, and d.txt, e.gif, noextension and readme.md are left
  // out.
  EXPECT_EQ(StepNames(plan),
            (std::vector<std::string>{single, "folder " + top, In(top, "a.png"),
                                      In(top, "b sub/deeper/y.bmp"), In(top, "b sub/x.png"),
                                      In(top, "B.bmp"), In(top, "b.Jpg"), In(top, "C.JPEG"),
                                      dir.File("missing.jpg")}));
  // Eight files: single.png, the six images found under Top, and missing.jpg, which is planned
  // although it does not exist.
  EXPECT_EQ(plan.FileCount, 8);
  EXPECT_EQ(plan.Steps[1].Images, 6);
  // Positions start at 1 and run on through the whole drop, across folder boundaries; the folder's
  // own step takes no number.
  int position = 0;
  for (const TDropStep& step : plan.Steps) {
    if (step.Kind == TKind::File) {
      EXPECT_EQ(step.Position, ++position) << step.Name;
    }
  }
}

TEST(PlanDrop, FolderLineIsLoggedWhenTheDropReachesIt) {
  TTempDir dir;
  const std::string one = dir.File("one");
  const std::string none = dir.File("none");
  test::MakeFolders(one);
  test::MakeFolders(none);
  Touch(In(one, "p.png"));
  const TDropPlan plan = PlanDrop({one, none});
  TRecordingHost host;
  std::vector<std::string> converted;
  const TConvertFunction convert = [&](const std::string& name, TConversionHost& into) {
    converted.push_back(name);
    into.Log("converted");
    return TConversionResult{};
  };

  for (const TDropStep& step : plan.Steps) RunDropStep(step, host, convert);

  EXPECT_EQ(converted, std::vector<std::string>{In(one, "p.png")});
  // The second folder's line comes after the first folder's conversion, which shows that lines are
  // logged step by step and not all at the start. A folder without images still gets its line, and
  // the noun is singular only for one image.
  EXPECT_EQ(host.Lines, (std::vector<std::string>{"Folder: " + one + " (1 image)", "", "converted",
                                                  "Folder: " + none + " (0 images)", ""}));
}

TEST(PlanDrop, ProgressCountsTheFilesOfADropOfMoreThanOne) {
  TTempDir dir;
  const std::string folder = dir.File("f");
  test::MakeFolders(folder);
  Touch(In(folder, "a.bmp"));
  Touch(In(folder, "b c.jpg"));
  const TDropPlan plan = PlanDrop({folder});
  ASSERT_EQ(plan.Steps.size(), 3u);
  // A folder's step shows no progress text and is not counted, so the three steps make "of 2". The
  // texts for files carry only the file part of the path.
  EXPECT_EQ(DropProgressText(plan, plan.Steps[0]), "");
  EXPECT_EQ(DropProgressText(plan, plan.Steps[1]), "1 of 2: a.bmp");
  EXPECT_EQ(DropProgressText(plan, plan.Steps[2]), "2 of 2: b c.jpg");

  // The same file dropped alone is a drop of one, where a count would say nothing, so the text is
  // empty.
  const TDropPlan alone = PlanDrop({In(folder, "a.bmp")});
  EXPECT_EQ(DropProgressText(alone, alone.Steps[0]), "");
  // The clipboard's image is one input like any other.
  const TDropPlan clipboard = PlanDrop({""});
  ASSERT_EQ(clipboard.Steps.size(), 1u);
  EXPECT_EQ(clipboard.Steps[0].Kind, TKind::File);
  EXPECT_EQ(clipboard.Steps[0].Name, "");
}

TEST(PlanDrop, ListingFailureIsRaisedWhereTheDropReachesIt) {
  // The step is built by hand with a stored exception, so the test needs no folder that really
  // refuses to be listed.
  TDropStep failed;
  failed.Kind = TKind::Failure;
  failed.Name = "/x/locked";
  failed.Failure = std::make_exception_ptr(std::runtime_error("/x/locked: cannot list"));
  TRecordingHost host;
  const TConvertFunction convert = [](const std::string&, TConversionHost&) {
    // Reaching the converter at all is the error here: a Failure step has to throw before it.
    ADD_FAILURE() << "nothing to convert";
    return TConversionResult{};
  };
  EXPECT_THROW(RunDropStep(failed, host, convert), std::runtime_error);
  // The exception must leave the host's log untouched, without even a folder line.
  EXPECT_TRUE(host.Lines.empty());
}

}  // namespace
}  // namespace korvane
