// Inline images and helpers shared by the conversion-flow tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bitmap.h"
#include "image_file_walker.h"

namespace korvane::test {

// Writes a bottom-up 24-bit BMP whose pixel (x, y) is color(x, y).
void WriteBmp24(const std::string& fileName, int width, int height,
                const std::function<TRgb(int, int)>& color);

// Four distinct colors in a 5 x 3 image: few enough that a reduction to 4 or
// more colors keeps every pixel's color exactly, and an odd width.
inline const TRgb kFourColors[4] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {255, 255, 255}};
inline TRgb FourColorPixel(int x, int y) { return kFourColors[(x + 2 * y) % 4]; }
inline constexpr int kFourColorWidth = 5;
inline constexpr int kFourColorHeight = 3;
void WriteFourColorBmp(const std::string& fileName);

// A 24 x 16 image of noisy gradients, where the dither mode and the color
// count each change the result.
void WriteGradientBmp(const std::string& fileName);

}  // namespace korvane::test
