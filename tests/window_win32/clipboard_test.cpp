// The clipboard's bitmap: copied in its own pixel format (monochrome, a
// device-independent section of any depth, a device-dependent bitmap), and
// the File > Clipboard command with a bitmap and with text.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "clipboard_bitmap.h"
#include "errors.h"
#include "main_form.h"
#include "win_owners.h"
#include "win32_test_support.h"

namespace korvane::win::test {

namespace {

struct TSectionInfo {
  BITMAPINFOHEADER Header;
  RGBQUAD Colors[256];
};

// A device-independent section of the depth, with the rows given top first
// and the color table (or, for 16 bits with bit fields, the masks).
TGdiBitmap MakeSection(int width, int height, int bits, const std::vector<RGBQUAD>& table,
                       const std::vector<std::vector<uint8_t>>& rows, bool bitFields = false) {
  TSectionInfo info{};
  info.Header.biSize = sizeof info.Header;
  info.Header.biWidth = width;
  info.Header.biHeight = -height;
  info.Header.biPlanes = 1;
  info.Header.biBitCount = WORD(bits);
  info.Header.biCompression = bitFields ? BI_BITFIELDS : BI_RGB;
  info.Header.biClrUsed = DWORD(table.size());
  std::memcpy(info.Colors, table.data(), table.size() * sizeof(RGBQUAD));
  if (bitFields) {
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info.Colors, masks, sizeof masks);
    info.Header.biClrUsed = 0;
  }
  void* bits_ = nullptr;
  TGdiBitmap section(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                      &bits_, nullptr, 0));
  EXPECT_TRUE(section);
  const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    std::memcpy(static_cast<uint8_t*>(bits_) + y * stride, rows[y].data(), rows[y].size());
  }
  GdiFlush();
  return section;
}

std::vector<uint8_t> Row(const TBitmap& bitmap, int y, std::size_t bytes) {
  return std::vector<uint8_t>(bitmap.ScanLine(y), bitmap.ScanLine(y) + bytes);
}

void PutOnClipboard(HWND owner, UINT format, HANDLE data) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  // The clipboard owns the data from here.
  EXPECT_NE(SetClipboardData(format, data), nullptr);
  CloseClipboard();
}

}  // namespace

TEST(Win32Clipboard, MonochromeBitmapStaysOneBitWithBlackAndWhite) {
  // 12 pixels a row: a monochrome device bitmap's rows are whole 16-bit words.
  const uint8_t rows[2][2] = {{0b10110000, 0b01010000}, {0b00001111, 0b11110000}};
  TGdiBitmap mono(CreateBitmap(12, 2, 1, 1, rows));
  ASSERT_TRUE(mono);

  const TBitmap bitmap = CopyBitmapHandle(mono.Get());

  ASSERT_EQ(bitmap.PixelFormat(), TPixelFormat::pf1bit);
  EXPECT_EQ(bitmap.Width(), 12);
  EXPECT_EQ(bitmap.Height(), 2);
  ASSERT_EQ(bitmap.ColorTable().size(), 2u);
  EXPECT_EQ(bitmap.ColorTable()[0], (TRGBQuad{0, 0, 0, 0}));
  EXPECT_EQ(bitmap.ColorTable()[1], (TRGBQuad{255, 255, 255, 0}));
  EXPECT_EQ(bitmap.ScanLine(0)[0], 0b10110000);
  EXPECT_EQ(bitmap.ScanLine(0)[1] & 0xF0, 0b01010000);
  EXPECT_EQ(bitmap.ScanLine(1)[0], 0b00001111);
  EXPECT_EQ(bitmap.ScanLine(1)[1] & 0xF0, 0b11110000);
}

TEST(Win32Clipboard, SectionKeepsItsOwnDepthAndColorTable) {
  const std::vector<RGBQUAD> table = {{10, 20, 30, 0}, {200, 100, 50, 0}, {1, 2, 3, 0}};
  TGdiBitmap eight = MakeSection(3, 2, 8, table, {{0, 1, 2}, {2, 2, 1}});
  const TBitmap indexed = CopyBitmapHandle(eight.Get());
  ASSERT_EQ(indexed.PixelFormat(), TPixelFormat::pf8bit);
  // The section's own colors in their order; a system may pad the table
  // with black up to what the depth allows.
  ASSERT_GE(indexed.ColorTable().size(), 3u);
  EXPECT_EQ(indexed.ColorTable()[0], (TRGBQuad{10, 20, 30, 0}));
  EXPECT_EQ(indexed.ColorTable()[1], (TRGBQuad{200, 100, 50, 0}));
  EXPECT_EQ(indexed.ColorTable()[2], (TRGBQuad{1, 2, 3, 0}));
  EXPECT_EQ(Row(indexed, 0, 3), (std::vector<uint8_t>{0, 1, 2}));
  EXPECT_EQ(Row(indexed, 1, 3), (std::vector<uint8_t>{2, 2, 1}));

  TGdiBitmap four = MakeSection(3, 1, 4, table, {{0x12, 0x00}});
  const TBitmap nibbles = CopyBitmapHandle(four.Get());
  EXPECT_EQ(nibbles.PixelFormat(), TPixelFormat::pf4bit);
  EXPECT_EQ(nibbles.ColorTable()[1], (TRGBQuad{200, 100, 50, 0}));
  EXPECT_EQ(nibbles.ScanLine(0)[0], 0x12);

  TGdiBitmap rgb = MakeSection(2, 2, 24, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  const TBitmap direct = CopyBitmapHandle(rgb.Get());
  EXPECT_EQ(direct.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_FALSE(direct.HasPalette());
  EXPECT_EQ(Row(direct, 0, 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Row(direct, 1, 6), (std::vector<uint8_t>{7, 8, 9, 10, 11, 12}));

  TGdiBitmap wide = MakeSection(1, 1, 32, {}, {{9, 8, 7, 0}});
  EXPECT_EQ(CopyBitmapHandle(wide.Get()).PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(Row(CopyBitmapHandle(wide.Get()), 0, 3), (std::vector<uint8_t>{9, 8, 7}));
}

TEST(Win32Clipboard, SixteenBitSectionsKeepTheirLayout) {
  // One pixel of pure green in each layout.
  TGdiBitmap fiveSixFive = MakeSection(1, 1, 16, {}, {{0xE0, 0x07}}, true);
  const TBitmap wide = CopyBitmapHandle(fiveSixFive.Get());
  EXPECT_EQ(wide.PixelFormat(), TPixelFormat::pf16bit);
  EXPECT_EQ(Row(wide, 0, 2), (std::vector<uint8_t>{0xE0, 0x07}));

  TGdiBitmap fiveFiveFive = MakeSection(1, 1, 16, {}, {{0xE0, 0x03}});
  const TBitmap narrow = CopyBitmapHandle(fiveFiveFive.Get());
  EXPECT_EQ(narrow.PixelFormat(), TPixelFormat::pf15bit);
  EXPECT_EQ(Row(narrow, 0, 2), (std::vector<uint8_t>{0xE0, 0x03}));
}

TEST(Win32Clipboard, DeviceBitmapIsReadAsThirtyTwoBitPixels) {
  TWindowDc screen(nullptr);
  TGdiBitmap device(CreateCompatibleBitmap(screen.Get(), 2, 1));
  ASSERT_TRUE(device);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const uint8_t pixels[8] = {10, 20, 30, 0, 40, 50, 60, 0};
  ASSERT_EQ(SetDIBits(screen.Get(), device.Get(), 0, 1, pixels, &info, DIB_RGB_COLORS), 1);

  const TBitmap bitmap = CopyBitmapHandle(device.Get());

  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(bitmap.ScanLine(0)[0], 10);
  EXPECT_EQ(bitmap.ScanLine(0)[1], 20);
  EXPECT_EQ(bitmap.ScanLine(0)[2], 30);
  EXPECT_EQ(bitmap.ScanLine(0)[4], 40);
  EXPECT_EQ(bitmap.ScanLine(0)[6], 60);
}

TEST(Win32Clipboard, CommandWritesTheBitmapAsScreenshotInTheCurrentFolder) {
  TTempDir dir;
  TCurrentFolder current(dir.Path());
  TMainForm form(false);
  std::vector<std::string> errors;
  form.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < 16; ++y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < 16; ++x) row.insert(row.end(), {uint8_t(x * 16), uint8_t(y * 16), 128});
    rows.push_back(row);
  }
  PutOnClipboard(form.Handle(), CF_BITMAP, MakeSection(16, 16, 24, {}, rows).Release());

  ChooseMenuItem(form, "ClipboardMenu");
  ChooseMenuItem(form, "ClipboardMenu");

  EXPECT_EQ(errors, std::vector<std::string>());
  const auto blocks = LogBlocks(form);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].front(), "Input: <ClipBoard>");
  // By its full path: the working folder is wherever the shell started the
  // window, often not where the user would look.
  EXPECT_EQ(blocks[0].back(), "Output: " + dir.File("screenshot.gif"));
  EXPECT_EQ(blocks[1].back(), "Output: " + dir.File("screenshot[1].gif"));
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"screenshot.gif", "screenshot[1].gif"}));
  ClearClipboard(form.Handle());
}

// Holding Ctrl+V: the key's first press and then the keyboard's repeats,
// each with bit 30 of lParam set, some read while the first press's
// conversion runs and some after. Only the press converts.
TEST(Win32Clipboard, HeldCtrlVConvertsOnce) {
  TTempDir dir;
  TCurrentFolder current(dir.Path());
  TMainForm form(false);
  PutOnClipboard(form.Handle(), CF_BITMAP,
                 MakeSection(2, 2, 24, {}, {{1, 2, 3, 4, 5, 6}}).Release());
  BYTE saved[256] = {};
  ASSERT_TRUE(GetKeyboardState(saved));
  BYTE pressed[256];
  std::memcpy(pressed, saved, sizeof saved);
  pressed[VK_CONTROL] = 0x80;
  pressed['V'] = 0x80;
  ASSERT_TRUE(SetKeyboardState(pressed));
  const LPARAM press = 0x002F0001;
  const LPARAM repeat = press | (LPARAM(1) << 30);
  for (int i = 0; i < 3; ++i) PostMessageW(form.MemoHandle(), WM_KEYDOWN, 'V', repeat);
  MSG key{form.MemoHandle(), WM_KEYDOWN, 'V', press, 0, {}};

  const bool pressTranslated = form.TranslateShortcut(key);
  bool repeatsTranslated = true;
  for (int i = 0; i < 3; ++i) {
    MSG again{form.MemoHandle(), WM_KEYDOWN, 'V', repeat, 0, {}};
    repeatsTranslated = form.TranslateShortcut(again) && repeatsTranslated;
  }
  form.ProcessMessages();
  const std::vector<std::string> whileHeld = FilesIn(dir.Path());
  // Released and pressed again: a new command.
  MSG next{form.MemoHandle(), WM_KEYDOWN, 'V', press, 0, {}};
  form.TranslateShortcut(next);
  SetKeyboardState(saved);

  EXPECT_TRUE(pressTranslated);
  // The repeats are the shortcut's still: they do not reach the log.
  EXPECT_TRUE(repeatsTranslated);
  EXPECT_EQ(whileHeld, std::vector<std::string>{"screenshot.gif"});
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"screenshot.gif", "screenshot[1].gif"}));
  ClearClipboard(form.Handle());
}

// A clipboard manager that reads what was just copied holds the clipboard
// for a moment: the command waits for it instead of failing.
TEST(Win32Clipboard, ClipboardHeldByAnotherProgramForAMomentIsStillRead) {
  TMainForm form(false);
  PutOnClipboard(form.Handle(), CF_BITMAP,
                 MakeSection(2, 1, 24, {}, {{1, 2, 3, 4, 5, 6}}).Release());
  std::string failure;
  TBitmap bitmap;
  bool held = false;
  {
    THeldClipboard holder(150);
    held = holder.Held();
    try {
      bitmap = ReadClipboardBitmap(form.Handle());
    } catch (const std::exception& error) {
      failure = error.what();
    }
  }

  ASSERT_TRUE(held);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(bitmap.Width(), 2);
  ClearClipboard(form.Handle());
}

TEST(Win32Clipboard, CommandWithTextOnTheClipboardDoesNothing) {
  TTempDir dir;
  TCurrentFolder current(dir.Path());
  TMainForm form(false);
  const char text[] = "not a picture";
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  ASSERT_NE(memory, nullptr);
  {
    TGlobalLock lock(memory);
    std::memcpy(lock.Data(), text, sizeof text);
  }
  PutOnClipboard(form.Handle(), CF_TEXT, memory);
  const auto before = LogLines(form);

  ChooseMenuItem(form, "ClipboardMenu");

  EXPECT_EQ(LogLines(form), before);
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>());
  ClearClipboard(form.Handle());
}

TEST(Win32Clipboard, OversizedBitmapIsRefusedBeforeItsPixelsAreCopied) {
  // A monochrome bitmap is small in memory but its side is over the limit.
  TGdiBitmap tall(CreateBitmap(1, 70000, 1, 1, nullptr));
  ASSERT_TRUE(tall);
  EXPECT_THROW(CopyBitmapHandle(tall.Get()), TLimitError);
}

}  // namespace korvane::win::test
