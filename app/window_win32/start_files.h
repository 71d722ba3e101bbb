// The files given on the command line: what the shell passes when files
// are dropped on the program's icon, or chosen with "Open with" or "Send
// to". Every argument is a file (or folder) name, never an option, so a
// name that begins with "-" or "/" is a name too.
#pragma once

#include <string>
#include <vector>

namespace korvane::win {

// The arguments after the program's own name, split by the system's rules
// for quoting (CommandLineToArgvW), in UTF-8 and made absolute from the
// current folder, so that the log and an error name the file as a drop
// would.
std::vector<std::string> StartFileNames(const wchar_t* commandLine);

}  // namespace korvane::win
