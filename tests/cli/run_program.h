// Runs a program with arguments, no shell in between, and collects its exit
// status and both output streams.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvane::test {

struct TProgramRun {
  int Status = -1;  // exit status, or -1 when the program did not exit normally
  std::string Out;
  std::string Err;
  std::vector<std::string> OutLines() const;
};

TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workDir);

// The same, sending the program the request Ctrl+C sends once `ready`
// holds.
TProgramRun RunAndStopProgram(const std::string& program, const std::vector<std::string>& args,
                              const std::string& workDir, const std::function<bool()>& ready);

}  // namespace korvane::test
