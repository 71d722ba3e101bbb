// A color table with alpha as each format can carry it: PNG's tRNS list of
// entry alphas, GIF's one transparent entry for everything under half alpha.
#include <gtest/gtest.h>

#include "gif_writer.h"
#include "image_file_walker.h"
#include "indexed_images.h"
#include "png_writer.h"

namespace korvane::test {
namespace {

TRGBQuad Entry(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  return {blue, green, red, alpha};
}

TBitmap AlphaIndexed(TPixelFormat format, const std::vector<unsigned>& indices,
                     std::vector<TRGBQuad> table) {
  TBitmap image = MakeIndexed(4, 2, format, indices, std::move(table));
  image.SetHasAlpha(true);
  return image;
}

std::optional<std::vector<uint8_t>> ChunkData(const TPngFile& file, const std::string& type) {
  for (const TPngChunk& chunk : file.Chunks) {
    if (chunk.Type == type) return chunk.Data;
  }
  return std::nullopt;
}

struct TPngAlphaCase {
  const char* Name;
  TPixelFormat Format;
  std::vector<uint8_t> Alphas;                   // of the table's entries
  std::optional<std::vector<uint8_t>> Expected;  // the tRNS chunk's data
};

TEST(AlphaWriters, PngListsEachEntrysAlphaUpToTheLastTranslucentOne) {
  const TPngAlphaCase cases[] = {
      {"clear first", TPixelFormat::pf8bit, {0, 128, 255, 255}, std::vector<uint8_t>{0, 128}},
      {"a translucent entry late",
       TPixelFormat::pf8bit,
       {0, 255, 40, 255},
       std::vector<uint8_t>{0, 255, 40}},
      {"all opaque", TPixelFormat::pf8bit, {255, 255, 255}, std::nullopt},
      {"4 bits", TPixelFormat::pf4bit, {0, 7, 255}, std::vector<uint8_t>{0, 7}},
  };
  for (const TPngAlphaCase& c : cases) {
    std::vector<TRGBQuad> table;
    for (std::size_t i = 0; i < c.Alphas.size(); ++i) {
      table.push_back(Entry(static_cast<uint8_t>(10 * i), 20, 30, c.Alphas[i]));
    }
    const std::vector<unsigned> indices = {0, 1, 2, 0, 1, 2, 0, 1};
    const TBitmap image = AlphaIndexed(c.Format, indices, table);
    const std::vector<uint8_t> bytes = EncodePng(image, TDeflateOptions{});
    const TPngFile file = WalkPng(bytes);
    EXPECT_EQ(ChunkData(file, "tRNS"), c.Expected) << c.Name;
    const auto palette = ChunkData(file, "PLTE");
    ASSERT_TRUE(palette) << c.Name;
    // The colors are the entries' own (straight), whatever their alpha.
    for (std::size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ((*palette)[3 * i], table[i].Red) << c.Name << " " << i;
    }
    const TPngImage decoded = DecodePng(bytes);
    for (std::size_t i = 0; i < indices.size(); ++i) {
      EXPECT_EQ(decoded.IndexAt(static_cast<uint32_t>(i % 4), static_cast<uint32_t>(i / 4)),
                indices[i])
          << c.Name;
    }
  }
}

TEST(AlphaWriters, GifShowsEveryEntryUnderHalfAlphaAsTheFirstOfThemTransparent) {
  // Entries 0 and 2 are under half alpha: both show as entry 0, marked
  // transparent; 1 (exactly half) and 3 are written opaque.
  const std::vector<TRGBQuad> table = {Entry(0, 0, 0, 0), Entry(9, 9, 9, 128),
                                       Entry(200, 1, 1, 127), Entry(5, 6, 7, 255)};
  const std::vector<unsigned> indices = {0, 1, 2, 3, 3, 2, 1, 0};
  const TBitmap image = AlphaIndexed(TPixelFormat::pf8bit, indices, table);
  const std::vector<uint8_t> bytes = EncodeGif(image);
  const TGifFile file = WalkGif(bytes);
  EXPECT_EQ(file.Version, "89a");
  ASSERT_TRUE(file.Control.has_value());
  EXPECT_EQ(file.Control->TransparentIndex, 0u);
  EXPECT_EQ(file.Control->Packed & 1, 1);

  // The same file from an image without alpha whose pixels already show
  // entry 0 for entry 2, marked by the transparency mark on entry 0's
  // color (no other entry has it).
  TBitmap expected = MakeIndexed(4, 2, TPixelFormat::pf8bit, {0, 1, 0, 3, 3, 0, 1, 0}, table);
  expected.SetTransparentColor(table[0]);
  EXPECT_EQ(bytes, EncodeGif(expected));
}

TEST(AlphaWriters, AGifOfOpaqueEntriesHasNoTransparency) {
  const std::vector<TRGBQuad> table = {Entry(1, 2, 3, 128), Entry(4, 5, 6, 255)};
  const TBitmap image = AlphaIndexed(TPixelFormat::pf8bit, {0, 1, 0, 1, 0, 1, 0, 1}, table);
  const TGifFile file = WalkGif(EncodeGif(image));
  EXPECT_EQ(file.Version, "87a");
  EXPECT_FALSE(file.Control.has_value());
}

}  // namespace
}  // namespace korvane::test
