/*
 * Ends the process when an error's message lacks the file name, printing both first so that the
 * log explains the abort.
 */
#include "fuzz_outcome.h"

#include <cstdio>
#include <cstdlib>

namespace korvane::fuzz {

void RequireNamedFile(const TKorvaneError& error, const std::string& name) {
  const std::string message = error.what();
  if (message.find(name) != std::string::npos) return;
  std::fprintf(stderr, "error message does not name the file %s: %s\n", name.c_str(),
               message.c_str());
  std::abort();
}

}  // namespace korvane::fuzz
