// The errors a conversion can end with. Every message names the file it is
// about and says what is wrong in words a user can act on, for example
// "photo.png: not a PNG file (bad signature)".
#pragma once

#include <stdexcept>
#include <string>

namespace korvane {

class TKorvaneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file could not be opened, read, created or written.
class TFileError : public TKorvaneError {
 public:
  using TKorvaneError::TKorvaneError;
};

// The content does not fit its decoder: bad signature or header, damaged or
// truncated data.
class TDecodeError : public TKorvaneError {
 public:
  using TKorvaneError::TKorvaneError;
};

// The declared size is beyond what Korvane accepts (see image_limits.h).
class TLimitError : public TDecodeError {
 public:
  using TDecodeError::TDecodeError;
};

// A writer could not encode the image.
class TEncodeError : public TKorvaneError {
 public:
  using TKorvaneError::TKorvaneError;
};

// The clipboard could not be read or holds no image.
class TClipboardError : public TKorvaneError {
 public:
  using TKorvaneError::TKorvaneError;
};

}  // namespace korvane
