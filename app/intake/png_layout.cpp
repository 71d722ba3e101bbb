#include "png_layout.h"

#include <cmath>
#include <cstring>

#include "index_rows.h"

namespace korvane {

namespace {

// 255 x (v/255)^(1/(2.2 g)), to the nearest integer, g = gAMA / 100,000.
// Returns whether the table changes any value, so rows can skip it.
bool FillGammaTable(const TPngSource& source, uint8_t (&table)[256]) {
  bool changes = false;
  const double exponent = source.HasGamma ? 1.0 / (2.2 * (source.Gamma / 100000.0)) : 1.0;
  for (int v = 0; v < 256; ++v) {
    const long corrected = source.HasGamma ? std::lround(255.0 * std::pow(v / 255.0, exponent)) : v;
    table[v] = static_cast<uint8_t>(corrected);
    changes |= corrected != v;
  }
  return changes;
}

TRGBQuad Gray(uint8_t v) { return TRGBQuad{v, v, v, 0}; }

TRGBQuad Corrected(const TRGBQuad& c, const uint8_t (&gamma)[256]) {
  return TRGBQuad{gamma[c.Blue], gamma[c.Green], gamma[c.Red], 0};
}

TPixelFormat IndexedFormat(int bitDepth) {
  return bitDepth == 1   ? TPixelFormat::pf1bit
         : bitDepth == 8 ? TPixelFormat::pf8bit
                         : TPixelFormat::pf4bit;  // 2-bit indices are widened to 4
}

void PlanIndexed(int bitDepth, TPngReadPlan& layout) {
  layout.Format = IndexedFormat(bitDepth);
  if (bitDepth == 2) layout.Finish = TPngRowFinish::WidenTwoBit;
}

// A palette with exactly one entry below full opacity, and that one fully
// transparent, is bit transparency: it stays indexed and the entry's color
// becomes the mark. Any other tRNS - several transparent entries, or a
// single half-transparent one, which a mark would turn fully transparent -
// is composited over black as c = (a c + 255) / 256 with a zero fourth byte.
void PlanPalette(const TPngSource& source, bool keepAlpha, TPngReadPlan& layout) {
  for (const TRGBQuad& entry : source.Palette) {
    layout.ColorTable.push_back(Corrected(entry, layout.GammaTable));
  }
  int belowOpaque = 0;
  std::size_t transparentIndex = 0;
  for (std::size_t i = 0; i < source.PaletteAlpha.size(); ++i) {
    if (source.PaletteAlpha[i] < 255) {
      ++belowOpaque;
      transparentIndex = i;
    }
  }
  if (!source.HasTrns) return PlanIndexed(source.BitDepth, layout);
  if (belowOpaque == 1 && source.PaletteAlpha[transparentIndex] == 0 &&
      transparentIndex < layout.ColorTable.size()) {
    layout.Transparent = true;
    layout.TransparentColor = layout.ColorTable[transparentIndex];
    return PlanIndexed(source.BitDepth, layout);
  }
  layout.Format = TPixelFormat::pf32bit;
  layout.Packing = source.BitDepth < 8;
  layout.Finish = TPngRowFinish::PaletteToColors;
  // Indices beyond the palette have no color; they show black, as elsewhere
  // (and clear, when alpha is kept).
  layout.Alpha = keepAlpha;
  for (std::size_t i = 0; i < layout.ColorTable.size(); ++i) {
    const unsigned a = i < source.PaletteAlpha.size() ? source.PaletteAlpha[i] : 255;
    const TRGBQuad& c = layout.ColorTable[i];
    if (keepAlpha) {
      layout.Colors[i] = c.Blue | (c.Green << 8) | (c.Red << 16) | (a << 24);
      continue;
    }
    const uint32_t blue = (a * c.Blue + 255) / 256;
    const uint32_t green = (a * c.Green + 255) / 256;
    const uint32_t red = (a * c.Red + 255) / 256;
    layout.Colors[i] = blue | (green << 8) | (red << 16);
  }
  layout.ColorTable.clear();
}

// Gray of 1, 2 or 4 bits: indexed over 2^depth levels spread evenly.
void PlanLowBitGray(const TPngSource& source, TPngReadPlan& layout) {
  const unsigned top = (1u << source.BitDepth) - 1;
  for (unsigned level = 0; level <= top; ++level) {
    layout.ColorTable.push_back(Gray(layout.GammaTable[level * 255 / top]));
  }
  if (source.HasTrns) {
    layout.Transparent = true;
    layout.TransparentColor = layout.ColorTable[source.TrnsGray & top];
  }
  PlanIndexed(source.BitDepth, layout);
}

// With alpha kept: 32-bit pixels of straight alpha, gray widened to color;
// a tRNS color becomes alpha 0 where the full samples match it, before
// 16-bit samples are cut to their high byte.
void PlanWithAlpha(const TPngSource& source, TPngReadPlan& layout) {
  layout.Format = TPixelFormat::pf32bit;
  layout.StripSixteen = source.BitDepth == 16;
  layout.GrayToRgb =
      source.ColorType == TPngColorType::Gray || source.ColorType == TPngColorType::GrayAlpha;
  layout.Bgr = true;
  layout.TrnsToAlpha =
      source.ColorType == TPngColorType::Gray || source.ColorType == TPngColorType::Rgb;
  layout.Finish = TPngRowFinish::GammaKeepAlpha;
  layout.Alpha = true;
}

// Gray and truecolor of 8 or 16 bits: 24-bit pixels, 16-bit samples cut to
// their high byte; a tRNS color is cut the same way.
void PlanDirect(const TPngSource& source, bool gammaChanges, TPngReadPlan& layout) {
  const bool sixteen = source.BitDepth == 16;
  auto sample = [&](uint16_t v) { return layout.GammaTable[sixteen ? v >> 8 : v & 0xFF]; };
  layout.Format = TPixelFormat::pf24bit;
  layout.StripSixteen = sixteen;
  layout.Finish = gammaChanges ? TPngRowFinish::Gamma : TPngRowFinish::None;
  if (source.ColorType == TPngColorType::Gray) {
    layout.GrayToRgb = true;
    if (source.HasTrns) layout.TransparentColor = Gray(sample(source.TrnsGray));
  } else {
    layout.Bgr = true;
    if (source.HasTrns) {
      layout.TransparentColor = {sample(source.TrnsBlue), sample(source.TrnsGreen),
                                 sample(source.TrnsRed), 0};
    }
  }
  layout.Transparent = source.HasTrns;
}

}  // namespace

TPngReadPlan PlanPngRead(const TPngSource& source, bool keepAlpha) {
  TPngReadPlan layout;
  const bool gammaChanges = FillGammaTable(source, layout.GammaTable);
  const bool alphaChannel =
      source.ColorType == TPngColorType::GrayAlpha || source.ColorType == TPngColorType::Rgba;
  const bool trnsColor =
      source.HasTrns && (source.ColorType == TPngColorType::Rgb ||
                         (source.ColorType == TPngColorType::Gray && source.BitDepth >= 8));
  if (keepAlpha && (alphaChannel || trnsColor)) {
    PlanWithAlpha(source, layout);
    return layout;
  }
  switch (source.ColorType) {
    case TPngColorType::Palette: PlanPalette(source, keepAlpha, layout); break;
    case TPngColorType::Gray:
      if (source.BitDepth < 8) {
        PlanLowBitGray(source, layout);
      } else {
        PlanDirect(source, gammaChanges, layout);
      }
      break;
    case TPngColorType::Rgb: PlanDirect(source, gammaChanges, layout); break;
    case TPngColorType::GrayAlpha:
    case TPngColorType::Rgba:
      layout.Format = TPixelFormat::pf32bit;
      layout.StripSixteen = source.BitDepth == 16;
      layout.GrayToRgb = source.ColorType == TPngColorType::GrayAlpha;
      layout.Bgr = source.ColorType == TPngColorType::Rgba;
      layout.Finish = TPngRowFinish::GammaAndAlpha;
      break;
  }
  return layout;
}

void FinishPngRow(const TPngReadPlan& layout, uint8_t* row, int width) {
  const uint8_t* gamma = layout.GammaTable;
  switch (layout.Finish) {
    case TPngRowFinish::None: return;
    case TPngRowFinish::WidenTwoBit: WidenTwoBitIndices(row, width); return;
    case TPngRowFinish::Gamma:
      for (int i = 0; i < 3 * width; ++i) row[i] = gamma[row[i]];
      return;
    case TPngRowFinish::GammaAndAlpha:
      for (int x = 0; x < width; ++x) {
        uint8_t* p = row + 4 * x;
        const unsigned a = p[3];
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((a * gamma[p[c]] + 127) / 255);
      }
      return;
    case TPngRowFinish::GammaKeepAlpha:
      for (int x = 0; x < width; ++x) {
        uint8_t* p = row + 4 * x;
        for (int c = 0; c < 3; ++c) p[c] = gamma[p[c]];
      }
      return;
    case TPngRowFinish::PaletteToColors: ExpandIndicesToColors(row, width, layout.Colors); return;
  }
}

}  // namespace korvane
