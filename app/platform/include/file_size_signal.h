// A write beyond the process's file-size limit (`ulimit -f`, a service's or
// a batch system's limit) ends a POSIX program by the signal SIGXFSZ, by
// default without a word: no error line, the later files never converted,
// the window gone with its log. Ignored, the signal leaves the write to
// fail with EFBIG ("File too large"), reported for that file like a full
// disk, and the program goes on. file_size_signal_posix.cpp and
// file_size_signal_windows.cpp hold the two systems' halves.
#pragma once

namespace korvane {

// Each program that writes files calls it once at its start. Throws
// std::system_error should the system refuse (it never does for this
// signal).
void IgnoreFileSizeSignal();

}  // namespace korvane
