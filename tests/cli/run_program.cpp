/*
 * Both run functions go the same way: a TTempDir supplies two file names, the platform's start
 * function fills the files and gives the status, and CapturedText reads them back. The reads come
 * after the wait, so the text holds what the program wrote up to its end.
 */
#include "run_program.h"

#include <sstream>

#include "program_start.h"
#include "temp_dir.h"

namespace korvane::test {

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines, and empty output
// gives an empty list.
std::vector<std::string> TProgramRun::OutLines() const {
  std::vector<std::string> lines;
  std::istringstream in(Out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workDir) {
  TTempDir captures;
  const std::string outFile = captures.File("out");
  const std::string errFile = captures.File("err");
  TProgramRun run;
  run.Status = StartAndWait(program, args, workDir, outFile, errFile);
  run.Out = CapturedText(outFile);
  run.Err = CapturedText(errFile);
  return run;
}

TProgramRun RunAndStopProgram(const std::string& program, const std::vector<std::string>& args,
                              const std::string& workDir, const std::function<bool()>& ready) {
  TTempDir captures;
  const std::string outFile = captures.File("out");
  const std::string errFile = captures.File("err");
  TProgramRun run;
  run.Status = StartStopAndWait(program, args, workDir, outFile, errFile, ready);
  run.Out = CapturedText(outFile);
  run.Err = CapturedText(errFile);
  return run;
}

}  // namespace korvane::test
