// Writes a converted image as GIF or PNG beside its input, under a name that
// no existing file has, and logs "Output: ...".
#pragma once

#include <string>

#include "bitmap.h"
#include "conversion_host.h"

namespace korvane {

// Reads the Gif and Png settings; with neither checked nothing is written
// and nothing logged. An empty fileName stands for the clipboard and writes
// "screenshot" with the new extension in the current directory.
// Throws TFileError or TEncodeError; no partial file is left behind.
void SaveOutputImage(const std::string& fileName, const TBitmap& image, TConversionHost& host);

// The name itself when no file has it, else the name with "[n]" before its
// extension for the first n = 1, 2, ... that no file has.
std::string UniqueFileName(const std::string& fileName);

}  // namespace korvane
