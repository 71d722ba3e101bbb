// The platform's half of RunProgram: each system starts a program its own
// way, and reads back what it wrote in its own line ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvane::test {

// Starts the program in workDir with no input and its two output streams
// sent to the files, and waits for it; its exit status, or -1 when it did
// not exit normally.
int StartAndWait(const std::string& program, const std::vector<std::string>& args,
                 const std::string& workDir, const std::string& outFile,
                 const std::string& errFile);

// The same, but once `ready` holds (asked every 10 ms while the program
// runs) the program is sent the request Ctrl+C sends: SIGINT on POSIX
// systems; on Windows Ctrl+Break, the one a console delivers to a program
// started in a process group of its own.
int StartStopAndWait(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workDir, const std::string& outFile,
                     const std::string& errFile, const std::function<bool()>& ready);

// A captured stream's text as the program's Linux build writes it.
std::string CapturedText(const std::string& fileName);

}  // namespace korvane::test
