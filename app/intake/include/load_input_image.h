// Turns one input of a conversion into a raster image: the file named, read
// by the decoder its extension chooses, or the clipboard's image when the
// name is empty. Logs "Input: ..." once the input has been read; a name
// whose extension names no decoder is logged too, though nothing is read.
#pragma once

#include <string>

#include "bitmap.h"
#include "conversion_host.h"

namespace korvane {

// Returns an empty image (no pixels) for an extension that names no decoder,
// and for a folder whatever its name.
// Throws TFileError, TDecodeError (TLimitError) or TClipboardError.
TBitmap LoadInputImage(const std::string& fileName, TConversionHost& host);

// Whether the name's extension chooses a decoder: .bmp, .jpg, .jpeg or .png
// in any letter case.
bool HasImageExtension(const std::string& fileName);

}  // namespace korvane
