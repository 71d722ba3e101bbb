// The benchmark's input files: a photo-like picture written as a truecolor
// PNG and as a baseline JPEG, with the libraries' plain settings.
#pragma once

#include <string>

#include "bitmap.h"

namespace korvane::bench {

// image holds 32-bit pixels (blue, green, red, unused).
void WriteRgbPng(const std::string& fileName, const TBitmap& image);
void WriteJpeg(const std::string& fileName, const TBitmap& image, int quality, bool progressive);

}  // namespace korvane::bench
