// Replays every file of the regression folder: hostile files made by hand
// and every input a fuzz target once crashed, hung or leaked on. Each is
// decoded by the reader its extension names and must end as its row of
// expectations.tsv says, with a message that names the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <vector>

#include "errors.h"
#include "expectation_table.h"
#include "image_limits.h"
#include "in_memory_conversion.h"

namespace korvane::regressions {

// Failures name the row by its file rather than by its bytes.
void PrintTo(const TExpectation& row, std::ostream* out) { *out << row.file; }

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = KORVANE_REGRESSIONS_DIR;

// The extension is compared in lower case, so "A.PNG" counts as a PNG. Unknown also covers
// expectations.tsv itself, which is how the folder check passes over it.
fuzz::TFileKind KindByExtension(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".bmp") return fuzz::TFileKind::Bmp;
  if (ext == ".png") return fuzz::TFileKind::Png;
  if (ext == ".jpg" || ext == ".jpeg") return fuzz::TFileKind::Jpeg;
  return fuzz::TFileKind::Unknown;
}

std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<TExpectation> Table() {
  return ReadExpectationTable((kFolder / "expectations.tsv").string());
}

TEST(RegressionFolder, EveryImageFileHasExactlyOneRowAndEveryRowAFile) {
  // A multiset keeps duplicates, so a file listed twice counts 2 and fails the check below; a
  // plain set would hide the second row.
  std::multiset<std::string> listed;
  for (const auto& row : Table()) listed.insert(row.file);
  for (const auto& entry : fs::directory_iterator(kFolder)) {
    if (KindByExtension(entry.path()) == fuzz::TFileKind::Unknown) continue;
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(listed.count(name), 1u) << name << " needs exactly one row in expectations.tsv";
  }
  for (const auto& name : listed) {
    EXPECT_TRUE(fs::is_regular_file(kFolder / name)) << "expectations.tsv lists missing " << name;
  }
}

class RegressionReplay : public testing::TestWithParam<TExpectation> {};

TEST_P(RegressionReplay, EndsAsItsRowSays) {
  const TExpectation& row = GetParam();
  const fs::path file = kFolder / row.file;
  const std::vector<uint8_t> bytes = ReadBytes(file);
  // ReadBytes gives an empty vector for a file that cannot be opened, so this stops a missing file
  // from passing as one the decoder refused.
  ASSERT_FALSE(bytes.empty()) << file;
  const fuzz::TFileKind kind = KindByExtension(file);
  const std::string name = file.string();

  // Stays empty for Decode and Converts rows, which the TLimitError handler uses to tell an
  // unexpected limit refusal from an expected one.
  std::string limit;
  if (row.outcome == TOutcome::LimitPixels) limit = std::to_string(kMaxImagePixels);
  if (row.outcome == TOutcome::LimitSide) limit = std::to_string(kMaxImageSide);
  if (row.outcome == TOutcome::LimitBytes) limit = std::to_string(kMaxImageBytes);

  try {
    if (row.outcome == TOutcome::Converts) {
      // Converting without an exception is the pass condition; the return keeps the row away from
      // the ADD_FAILURE meant for files that must be refused.
      fuzz::ConvertInMemory(kind, bytes, name);
      return;
    }
    fuzz::DecodeAs(kind, bytes, name);
    ADD_FAILURE() << row.file << " decoded, but should have been refused";
  } catch (const TLimitError& error) {
    const std::string message = error.what();
    // Needed besides the search for limit below, because finding an empty string succeeds at
    // position 0 and would let a Decode or Converts row pass.
    EXPECT_FALSE(limit.empty()) << "refused as too large: " << message;
    EXPECT_NE(message.find(name), std::string::npos) << message;
    EXPECT_NE(message.find(limit), std::string::npos) << "the limit is not named: " << message;
    EXPECT_NE(message.find(row.messagePart), std::string::npos) << message;
  } catch (const TDecodeError& error) {
    const std::string message = error.what();
    // Fails when a row that expects a limit or a conversion ends in an ordinary decode error.
    EXPECT_EQ(row.outcome, TOutcome::Decode) << message;
    EXPECT_NE(message.find(name), std::string::npos) << message;
    EXPECT_NE(message.find(row.messagePart), std::string::npos) << message;
  } catch (const TKorvaneError& error) {
    ADD_FAILURE() << "not an error of the decoder: " << error.what();
  }
}

// GoogleTest accepts letters, digits and underscores in these names, so "a-b.png" becomes
// "a_b_png". Names must also be unique, so two files may not differ in punctuation alone.
std::string TestName(const testing::TestParamInfo<TExpectation>& info) {
  std::string name = info.param.file;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Table() runs while GoogleTest registers the parameterized tests, so a malformed table throws
// before the first test starts.
INSTANTIATE_TEST_SUITE_P(Files, RegressionReplay, testing::ValuesIn(Table()), TestName);

}  // namespace
}  // namespace korvane::regressions
