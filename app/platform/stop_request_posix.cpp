#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "stop_request.h"

namespace korvane {

namespace {

// Lock-free, so that the handler may set it whatever thread it interrupts.
std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void NoteStopRequest(int /*signal*/) { requested.store(true); }

constexpr int kSignals[] = {SIGINT, SIGTERM};

void SetHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Calls under way (reads, writes, waits) go on rather than fail with EINTR.
  action.sa_flags = SA_RESTART;
  if (sigaction(signal, &action, nullptr) != 0) {
    throw std::runtime_error(std::string("cannot watch for stop requests: ") +
                             std::strerror(errno));
  }
}

}  // namespace

TStopRequestWatch::TStopRequestWatch() {
  requested.store(false);
  for (const int signal : kSignals) SetHandler(signal, NoteStopRequest);
}

TStopRequestWatch::~TStopRequestWatch() {
  for (const int signal : kSignals) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Nothing to be done should this fail: the program is ending anyway.
    static_cast<void>(sigaction(signal, &action, nullptr));
  }
}

bool TStopRequestWatch::Requested() { return requested.load(); }

}  // namespace korvane
