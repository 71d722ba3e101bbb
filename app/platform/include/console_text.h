// The standard streams carry UTF-8. A Windows console shows them as such only
// while its output code page is UTF-8; a redirected stream gets the bytes as
// they are either way.
#pragma once

namespace korvane {

// Sets the console's output code page to UTF-8 for the scope's lifetime and
// gives the console its own back after, also when Ctrl+C, Ctrl+Break or
// closing the console ends the program meanwhile. Nothing to do on POSIX
// systems.
class TUtf8Console {
 public:
  TUtf8Console();
  // Defined per system: the Windows one gives the console its code page back.
  ~TUtf8Console();  // NOLINT(performance-trivially-destructible)
  TUtf8Console(const TUtf8Console&) = delete;
  TUtf8Console& operator=(const TUtf8Console&) = delete;

 private:
  [[maybe_unused]] unsigned savedCodePage_ = 0;  // only Windows has one to keep
};

}  // namespace korvane
