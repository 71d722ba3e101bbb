// The settings as the menus hold them reach the conversion as the command
// line's options do: the same input gives the same bytes in both programs.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_form.h"
#include "win32_test_support.h"

namespace korvane::win::test {

namespace {

struct TParityCase {
  std::vector<const char*> Choices;  // menu items chosen in a new window
  const char* Options;               // the same settings for korvane-cli
  const char* Output;
};

std::string CliProgram() {
  std::string path = KORVANE_CLI_PATH;
  if (path.starts_with("/")) path = "Z:" + path;
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

}  // namespace

TEST(Win32CliParity, MenuSettingsGiveTheSameBytesAsTheCommandLineOptions) {
  const TParityCase cases[] = {
      {{}, "", "rgb24.gif"},
      {{"Colors16Menu", "FloydSteinbergMenu", "KMeansMenu", "PngMenu"},
       "--colors 16 --dither floyd-steinberg --no-kmeans --format png",
       "rgb24.png"},
      {{"Colors64Menu", "WithoutDitherMenu"}, "--colors 64 --dither none", "rgb24.gif"},
      {{"Color4Menu", "PngMenu"}, "--colors 4 --format png", "rgb24.png"},
      {{"GrayscaleMenu"}, "--grayscale", "rgb24.gif"},
  };
  for (const TParityCase& c : cases) {
    SCOPED_TRACE(c.Options);
    TTempDir windowDir;
    TTempDir cliDir;
    const std::string windowInput = CopyInto(windowDir, "bmpsuite/g/rgb24.bmp");
    const std::string cliInput = CopyInto(cliDir, "bmpsuite/g/rgb24.bmp");
    TMainForm form(false);
    std::vector<std::string> errors;
    form.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });
    for (const char* choice : c.Choices) ChooseMenuItem(form, choice);

    SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({windowInput})), 0);
    // Quoted program and file, the options as they are.
    std::string command = '"' + CliProgram();
    command.append("\" ").append(c.Options).append(" \"").append(cliInput).append("\"");
    const DWORD status = RunProgram(command);

    EXPECT_EQ(errors, std::vector<std::string>());
    EXPECT_EQ(status, 0u);
    const std::string windowBytes = ReadFileText(windowDir.File(c.Output));
    EXPECT_FALSE(windowBytes.empty());
    EXPECT_TRUE(windowBytes == ReadFileText(cliDir.File(c.Output)));
  }
}

}  // namespace korvane::win::test
