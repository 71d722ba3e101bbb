// Where an output goes under --output-dir: into the folder given, under its
// input's name, a given folder's subfolders mirrored below it.
#pragma once

#include <string>
#include <vector>

namespace korvane {

struct TOutputPlace {
  // The name whose extension the writer changes.
  std::string Base;
  // The mirrored subfolders the output lies in, outermost first, each to be
  // made before the output is written into it.
  std::vector<std::string> Folders;
};

// folder is the folder given on the command line that the input was found
// in (empty for an input given by its own name); the input's path below it
// is kept below outputDir, while an input given by name goes straight into
// outputDir.
TOutputPlace PlaceIn(const std::string& outputDir, const std::string& folder,
                     const std::string& input);

}  // namespace korvane
