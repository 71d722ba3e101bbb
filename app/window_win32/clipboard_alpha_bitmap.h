// The clipboard's CF_DIBV5 when it carries alpha: a 32-bit bitmap whose
// header declares an alpha mask, as programs that copy images with
// transparency put it there beside the CF_BITMAP every program reads.
#pragma once

#include <windows.h>

#include <optional>

#include "bitmap.h"

namespace korvane::win {

// The bitmap as 32-bit pixels with straight alpha (HasAlpha), or nothing
// when the clipboard (already open) holds no CF_DIBV5 with alpha: another
// depth, no alpha mask, masks in another order, or every alpha 0 (a copy
// whose fourth byte was never filled, which would otherwise come out fully
// clear). Throws TClipboardError for a header that does not fit its data,
// TLimitError for a size beyond what Korvane accepts.
std::optional<TBitmap> CopyAlphaBitmap();

}  // namespace korvane::win
