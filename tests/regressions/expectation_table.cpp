/*
 * Turns a tab-separated table into rows, one for each line that is neither empty nor marked with a
 * leading #, and stops at the first malformed line with an exception that carries the path and
 * line number.
 */
#include "expectation_table.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace korvane::regressions {

namespace {

TOutcome ParseOutcome(const std::string& word, const std::string& where) {
  if (word == "limit-pixels") return TOutcome::LimitPixels;
  if (word == "limit-side") return TOutcome::LimitSide;
  if (word == "limit-bytes") return TOutcome::LimitBytes;
  if (word == "decode") return TOutcome::Decode;
  if (word == "converts") return TOutcome::Converts;
  throw std::runtime_error(where + ": unknown outcome '" + word + "'");
}

}  // namespace

std::vector<TExpectation> ReadExpectationTable(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::vector<TExpectation> rows;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Skipped lines still advance number, so a reported position matches the line in an editor.
    if (line.empty() || line[0] == '#') continue;
    const std::string where = path + ":" + std::to_string(number);
    std::istringstream fields(line);
    std::string file, outcome, messagePart;
    if (!std::getline(fields, file, '\t') || !std::getline(fields, outcome, '\t')) {
      throw std::runtime_error(where + ": expected FILE<tab>OUTCOME[<tab>MESSAGE PART]");
    }
    // With two fields on the line this read fails and leaves messagePart empty, which is a valid
    // row.
    std::getline(fields, messagePart, '\t');
    rows.push_back({file, ParseOutcome(outcome, where), messagePart});
  }
  return rows;
}

}  // namespace korvane::regressions
