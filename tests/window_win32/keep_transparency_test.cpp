// Setting > Keep Transparency in the Win32 window: the item, a clear icon
// dropped, and one pasted as a CF_DIBV5 with alpha, in both formats.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clear_icon.h"
#include "clipboard_alpha_bitmap.h"
#include "image_file_walker.h"
#include "main_form.h"
#include "temp_dir.h"
#include "whole_files.h"
#include "win_owners.h"
#include "win32_test_support.h"

namespace korvane::win::test {

namespace {

using korvane::test::ClearIconPixel;
using korvane::test::kClearIconSide;
using korvane::test::TIconPixel;

// Each pixel's alpha in the written PNG against the icon's; the few colors
// keep their own alpha exactly.
void ExpectPngAlpha(const std::string& path) {
  const korvane::test::TPngImage png = korvane::test::DecodePngFile(path);
  // Color type 3 is a PNG with a palette, the kind whose alpha is looked up by index below. A
  // failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(png.ColorType, 3);
  ASSERT_TRUE(png.HasTrns);
  for (int y = 0; y < kClearIconSide; ++y) {
    for (int x = 0; x < kClearIconSide; ++x) {
      const unsigned index = png.IndexAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      // A tRNS chunk may be shorter than the palette, and the entries it leaves out are opaque:
      // with 3 alpha values, index 5 reads as 255.
      const int alpha = index < png.Trns.size() ? png.Trns[index] : 255;
      EXPECT_EQ(alpha, ClearIconPixel(x, y).Alpha) << x << "," << y;
    }
  }
}

void ExpectGifTransparency(const std::string& path) {
  const korvane::test::TGifFile gif = korvane::test::WalkGifFile(path);
  // Checked first because the next line reads through the optional.
  ASSERT_TRUE(gif.Control.has_value());
  EXPECT_EQ(gif.Control->TransparentIndex, 0u);
}

// The icon as a CF_DIBV5 block: a 124-byte header with the alpha mask, then
// the rows bottom first, as Windows lays out a bitmap of positive height.
HGLOBAL IconDibV5(bool alphaFilled) {
  // Four bytes a pixel keep each row a multiple of four, so the rows need no padding.
  const std::size_t rowBytes = 4 * kClearIconSide;
  // The clipboard takes only movable global memory. The masks are inside the V5 header, so the
  // pixels follow it directly.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPV5HEADER) + rowBytes * kClearIconSide);
  EXPECT_NE(memory, nullptr);
  TGlobalLock lock(memory);
  auto* bytes = static_cast<uint8_t*>(lock.Data());
  BITMAPV5HEADER h{};
  h.bV5Size = sizeof h;
  h.bV5Width = kClearIconSide;
  h.bV5Height = kClearIconSide;
  h.bV5Planes = 1;
  h.bV5BitCount = 32;
  h.bV5Compression = BI_BITFIELDS;
  // On little-endian Windows these masks put the bytes in memory as blue, green, red, alpha, the
  // order in which the pixels are written below.
  h.bV5RedMask = 0x00FF0000;
  h.bV5GreenMask = 0x0000FF00;
  h.bV5BlueMask = 0x000000FF;
  h.bV5AlphaMask = 0xFF000000;
  // LCS_sRGB, which the headers spell as a multi-character constant.
  h.bV5CSType = 0x73524742;
  std::memcpy(bytes, &h, sizeof h);
  for (int y = 0; y < kClearIconSide; ++y) {
    // Row 0 of the icon goes to the last row of the block, and the icon's last row comes right
    // after the header.
    uint8_t* row = bytes + sizeof h + rowBytes * static_cast<std::size_t>(kClearIconSide - 1 - y);
    for (int x = 0; x < kClearIconSide; ++x) {
      const TIconPixel p = ClearIconPixel(x, y);
      // With alphaFilled false the colors stay and only the alpha byte is zero, as in a block
      // whose maker left that byte unused.
      const uint8_t pixel[4] = {p.Blue, p.Green, p.Red, alphaFilled ? p.Alpha : uint8_t{0}};
      std::memcpy(row + 4 * x, pixel, 4);
    }
  }
  return memory;
}

// The opaque copy every program reads: the icon over black, as CF_BITMAP.
HBITMAP IconOverBlack() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kClearIconSide;
  // A negative height puts the top row first, so unlike in the V5 block row y is found at y times
  // the row size.
  info.bmiHeader.biHeight = -kClearIconSide;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  EXPECT_NE(section, nullptr);
  auto* out = static_cast<uint8_t*>(bits);
  for (int y = 0; y < kClearIconSide; ++y) {
    for (int x = 0; x < kClearIconSide; ++x) {
      const TIconPixel p = ClearIconPixel(x, y);
      uint8_t* q = out + 4 * (y * kClearIconSide + x);
      // Over black a color is just scaled by its alpha: 200 at alpha 128 gives 200 * 128 / 255 =
      // 100, rounded down.
      q[0] = static_cast<uint8_t>(p.Blue * p.Alpha / 255);
      q[1] = static_cast<uint8_t>(p.Green * p.Alpha / 255);
      q[2] = static_cast<uint8_t>(p.Red * p.Alpha / 255);
      q[3] = 0;
    }
  }
  GdiFlush();
  return section;
}

void PutIconOnClipboard(HWND owner, bool alphaFilled) {
  ASSERT_TRUE(OpenClipboard(owner));
  // Emptying also makes the window the clipboard's owner, and it has to come before the new data
  // is set.
  EmptyClipboard();
  // Once set, the memory and the bitmap belong to the system, so neither is freed here. The two
  // formats differ in alpha, which lets a test tell which one was read.
  EXPECT_NE(SetClipboardData(CF_DIBV5, IconDibV5(alphaFilled)), nullptr);
  EXPECT_NE(SetClipboardData(CF_BITMAP, IconOverBlack()), nullptr);
  CloseClipboard();
}

}  // namespace

TEST(Win32KeepTransparency, TheItemFollowsGrayscaleUncheckedAndToggles) {
  TMainForm form(false);
  const HMENU setting = GetSubMenu(GetMenu(form.Handle()), 1);
  // With five items, position 4 below is the last one.
  ASSERT_EQ(GetMenuItemCount(setting), 5);
  wchar_t text[64] = {};
  GetMenuStringW(setting, 4, text, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(text), L"Keep &Transparency");
  EXPECT_FALSE(form.IsChecked(TSettingItem::KeepTransparency));
  ChooseMenuItem(form, "KeepTransparencyMenu");
  EXPECT_TRUE(form.IsChecked(TSettingItem::KeepTransparency));
  ChooseMenuItem(form, "KeepTransparencyMenu");
  EXPECT_FALSE(form.IsChecked(TSettingItem::KeepTransparency));
}

TEST(Win32KeepTransparency, ADroppedClearIconKeepsItsAlphaInBothFormats) {
  TTempDir dir;
  const std::string input = dir.File("icon.png");
  korvane::test::WriteFileBytes(input, korvane::test::ClearIconPng());
  TMainForm form(false);
  ChooseMenuItem(form, "KeepTransparencyMenu");
  SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({input})), 0);
  // Only the format changes; Keep Transparency stays checked for the second drop of the same file.
  ChooseMenuItem(form, "PngMenu");
  SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({input})), 0);
  const auto blocks = LogBlocks(form);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_NE(blocks[0][1].find(" Colors (with alpha)"), std::string::npos) << blocks[0][1];
  ExpectGifTransparency(dir.File("icon.gif"));
  // The input already has the name icon.png in this folder, so the PNG output takes the next free
  // one.
  ExpectPngAlpha(dir.File("icon[1].png"));
}

TEST(Win32KeepTransparency, APastedBitmapWithAlphaKeepsItInBothFormats) {
  TTempDir dir;
  // A pasted image has no folder of its own; its screenshot files are looked for in the current
  // folder, made the temporary one here.
  TCurrentFolder current(dir.Path());
  TMainForm form(false);
  PutIconOnClipboard(form.Handle(), true);
  ChooseMenuItem(form, "KeepTransparencyMenu");
  ChooseMenuItem(form, "ClipboardMenu");
  ChooseMenuItem(form, "PngMenu");
  ChooseMenuItem(form, "ClipboardMenu");
  ExpectGifTransparency(dir.File("screenshot.gif"));
  ExpectPngAlpha(dir.File("screenshot.png"));
  // Without the setting the opaque CF_BITMAP is read, as always.
  ChooseMenuItem(form, "KeepTransparencyMenu");
  // The format is still PNG and the clipboard still holds both bitmaps, so the setting alone
  // decides that this file has no tRNS. The earlier screenshot.png moves it to screenshot[1].png.
  ChooseMenuItem(form, "ClipboardMenu");
  EXPECT_EQ(korvane::test::DecodePngFile(dir.File("screenshot[1].png")).HasTrns, false);
  ClearClipboard(form.Handle());
}

TEST(Win32KeepTransparency, ADibV5WhoseAlphaIsAllZeroIsNotTakenForClear) {
  TMainForm form(false);
  PutIconOnClipboard(form.Handle(), false);
  ASSERT_TRUE(OpenClipboard(form.Handle()));
  // Only the answer is kept, so that the clipboard can be closed before anything is checked.
  const bool taken = CopyAlphaBitmap().has_value();
  CloseClipboard();
  EXPECT_FALSE(taken);
  // The same colors again, now with their alpha: the alpha bytes are all that differs from the
  // refused block.
  PutIconOnClipboard(form.Handle(), true);
  ASSERT_TRUE(OpenClipboard(form.Handle()));
  const std::optional<TBitmap> bitmap = CopyAlphaBitmap();
  // Closed before the ASSERT below, which would otherwise leave the test with the clipboard open.
  CloseClipboard();
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_TRUE(bitmap->HasAlpha());
  // Top row first, straight colors and alpha as given.
  const TIconPixel corner = ClearIconPixel(5, 0);
  // Pixels are four bytes in the order blue, green, red, alpha: pixel 5 starts at byte 20, its red
  // is byte 22 and its alpha byte 23. Red equal to the icon's shows that it was not multiplied by
  // alpha.
  EXPECT_EQ(bitmap->ScanLine(0)[4 * 5 + 2], corner.Red);
  EXPECT_EQ(bitmap->ScanLine(0)[4 * 5 + 3], corner.Alpha);
  const TIconPixel middle = ClearIconPixel(6, 6);
  EXPECT_EQ(bitmap->ScanLine(6)[4 * 6 + 1], middle.Green);
  EXPECT_EQ(bitmap->ScanLine(6)[4 * 6 + 3], 255);
  // The clipboard outlives the form, so the icon is removed before other tests use it.
  ClearClipboard(form.Handle());
}

}  // namespace korvane::win::test
