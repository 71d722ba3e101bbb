// Output naming: the parts of a name and the counter sequence. Whether a name
// is taken is the system's to say (name_lookup.h).
#include "output_name.h"

#include <utility>

#include "name_lookup.h"
#include "path_syntax.h"

namespace korvane {

TNameParts SplitFileName(const std::string& name) {
  TNameParts parts;
  parts.Directory = DirectoryPart(name);
  const std::string file = FilePart(name);
  const std::size_t dot = file.rfind('.');
  parts.Base = file.substr(0, dot);
  if (dot != std::string::npos) parts.Extension = file.substr(dot);
  return parts;
}

std::string ChangeFileExt(const std::string& name, const std::string& extension) {
  const std::size_t dot = ExtensionDot(name);
  return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

TNameSequence::TNameSequence(std::string name)
    : name_(std::move(name)), parts_(SplitFileName(name_)), current_(name_) {}

void TNameSequence::Advance() {
  ++counter_;
  current_ =
      parts_.Directory + parts_.Base + "[" + std::to_string(counter_) + "]" + parts_.Extension;
}

void TNameSequence::SkipTaken() {
  while (IsNameTaken(current_)) Advance();
}

}  // namespace korvane
