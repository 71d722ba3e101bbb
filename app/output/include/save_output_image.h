// Writes a converted image as GIF or PNG beside its input (or where the host
// says), under a name that no existing file has, and logs "Output: ...".
#pragma once

#include <optional>
#include <string>

#include "band_encoder.h"
#include "bitmap.h"
#include "conversion_host.h"

namespace korvane {

// Reads the Gif and Png settings; with neither checked nothing is written
// and nothing logged. An empty fileName stands for the clipboard and writes
// "screenshot" with the new extension in the working folder, logged (and
// named in errors) by its full path. The image is encoded in memory first,
// then the file is created exclusively: a name that another program takes after it
// was found free sends the output on to the next counter, and a directory
// of the final name is an error. The host chooses the name the output's is
// made from (OutputBase) and is told just before the name is chosen
// (BeforeNaming). When it asks (SkipsLargerOutput), an output larger than
// its input file is not written: the log says so in a "Not written: ..."
// line with both sizes.
// Throws TEncodeError or TFileError naming the output file (std::bad_alloc
// when memory runs out); no file, partial or whole, is left behind then and
// nothing is logged. early, when given, is an encoding begun while the image
// was being mapped; its file is taken when it is the one the settings now
// ask for (TBandEncoder::Fits), else the image is encoded afresh.
void SaveOutputImage(const std::string& fileName, const TBitmap& image, TConversionHost& host,
                     TBandEncoder* early = nullptr);

// The format the Gif and Png settings ask for now (Gif when both are
// checked); none when no file is to be written.
std::optional<TOutputFormat> ChosenOutputFormat(TConversionHost& host);

// Whether an image of colorCount colors is written at 4 bits a pixel in this
// format: a PNG of 16 colors or fewer is.
inline bool WrittenAt4Bits(TOutputFormat format, int colorCount) {
  return format == TOutputFormat::Png && colorCount <= 16;
}

// The name itself when no file has it, else the name with "[n]" before its
// extension for the first n = 1, 2, ... that no file has. A directory does
// not count as a file here.
std::string UniqueFileName(const std::string& fileName);

}  // namespace korvane
