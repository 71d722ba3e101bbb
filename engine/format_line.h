// The driver's log lines, printed with the C library's formatting (whose
// %.3Lf rounds the extended-precision average error exactly), into a
// string that holds the whole line however long it is.
#pragma once

#include <string>

namespace korvane {

// Clang knows no gnu_printf; GCC needs it on mingw-w64, where its plain
// printf archetype is the system's, which has no %Lf.
#if defined(__clang__)
#define KORVANE_LINE_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define KORVANE_LINE_FORMAT __attribute__((format(gnu_printf, 1, 2)))
#endif
std::string FormatLine(const char* format, ...) KORVANE_LINE_FORMAT;

}  // namespace korvane
