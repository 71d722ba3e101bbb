// What a fuzz target accepts as the end of one input: the call returned, or
// it threw a TKorvaneError whose message names the file. Anything else (a
// crash, a sanitizer report, a leak, another exception, an anonymous
// message) is a finding.
#pragma once

#include <string>

#include "errors.h"

namespace korvane::fuzz {

// Aborts with the message when it does not name the file, so that libFuzzer
// keeps the input like any other crash.
void RequireNamedFile(const TKorvaneError& error, const std::string& name);

template <typename Body>
void RunExpectingCleanOutcome(const std::string& name, Body&& body) {
  try {
    body();
  } catch (const TKorvaneError& error) {
    RequireNamedFile(error, name);
  }
}

}  // namespace korvane::fuzz
