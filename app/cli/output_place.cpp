#include "output_place.h"

#include <string_view>

#include "path_syntax.h"

namespace korvane {

namespace {

bool EndsInDelimiter(const std::string& name) {
  return !name.empty() && PathDelimiters().find(name.back()) != std::string_view::npos;
}

// The input's path below the folder it was found in: the listing made it by
// joining the folder and each name below it.
std::string BelowFolder(const std::string& folder, const std::string& input) {
  std::string rest = input.substr(folder.size());
  if (!EndsInDelimiter(folder) && !rest.empty()) rest.erase(0, 1);
  return rest;
}

}  // namespace

TOutputPlace PlaceIn(const std::string& outputDir, const std::string& folder,
                     const std::string& input) {
  TOutputPlace place;
  if (folder.empty() || !input.starts_with(folder)) {
    place.Base = PathInFolder(outputDir, FilePart(input));
    return place;
  }
  const std::string below = BelowFolder(folder, input);
  place.Base = PathInFolder(outputDir, below);
  const std::string_view delimiters = PathDelimiters();
  for (std::size_t end = below.find_first_of(delimiters); end != std::string::npos;
       end = below.find_first_of(delimiters, end + 1)) {
    place.Folders.push_back(PathInFolder(outputDir, below.substr(0, end)));
  }
  return place;
}

}  // namespace korvane
