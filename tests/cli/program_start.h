// The platform's half of RunProgram: each system starts a program its own
// way, and reads back what it wrote in its own line ends.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane::test {

class TNoConsole : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Starts the program in workDir with no input and its two output streams
// sent to the files, and waits for it; its exit status, or -1 when it did
// not exit normally.
int StartAndWait(const std::string& program, const std::vector<std::string>& args,
                 const std::string& workDir, const std::string& outFile,
                 const std::string& errFile);

// The same, but once `ready` holds (asked every 10 ms while the program
// runs) the program is sent the request Ctrl+C sends: SIGINT on POSIX
// systems; on Windows the console's Ctrl+C event, which this process
// ignores meanwhile. Throws TNoConsole where there is no console to send it
// through (wine started without a terminal).
int StartStopAndWait(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workDir, const std::string& outFile,
                     const std::string& errFile, const std::function<bool()>& ready);

// A captured stream's text as the program's Linux build writes it.
std::string CapturedText(const std::string& fileName);

}  // namespace korvane::test
