// The table that says what each file of the regression folder must do when
// it is replayed (expectations.tsv beside the files).
#pragma once

#include <string>
#include <vector>

namespace korvane::regressions {

enum class TOutcome {
  LimitPixels,  // TLimitError naming the file and the pixel-count limit
  LimitSide,    // TLimitError naming the file and the limit on a side
  LimitBytes,   // TLimitError naming the file and the limit in bytes
  Decode,       // TDecodeError (not a limit) naming the file
  Converts,     // decodes, reduces and encodes without an error
};

struct TExpectation {
  std::string file;
  TOutcome outcome = TOutcome::Decode;
  // Words the message must hold besides the file name; may be empty.
  std::string messagePart;
};

// Throws std::runtime_error with the line number for a malformed row, so a
// typo in the table fails the run instead of dropping a case.
std::vector<TExpectation> ReadExpectationTable(const std::string& path);

}  // namespace korvane::regressions
