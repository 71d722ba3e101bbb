// How often a window looks at its pending events while it converts. The
// engine offers a look once per box split and once per mapped row: for a
// small image some three hundred offers in a millisecond or two. A look
// costs microseconds even when nothing is pending (a poll of the display
// connection with Qt, a round trip to the server under wine), which for a
// drop of many small images came to more than the conversions' own work.
// So a window takes the first offer of each conversion, which handles what
// was queued before it (a drop, a menu choice) during it as before, and
// after that one offer in each interval below: events still wait no longer
// than a person can notice, however long the image takes.
#pragma once

#include <cstdint>

namespace korvane {

class TEventPacing {
 public:
  static constexpr uint32_t kIntervalMilliseconds = 10;

  // A conversion starts: its first offer is taken.
  void Restart() { looked_ = false; }

  // Whether to take the offer made at `now` (the host's millisecond clock,
  // taken modulo 2^32); taking it starts the next interval.
  bool TakeLook(uint32_t now) {
    if (looked_ && now - lastLook_ < kIntervalMilliseconds) return false;
    looked_ = true;
    lastLook_ = now;
    return true;
  }

 private:
  bool looked_ = false;
  uint32_t lastLook_ = 0;
};

}  // namespace korvane
