// How a failed conversion is told to the user, shared by the window and the
// command line so that both name the input the same way for every kind of
// failure: decoder and writer errors, the engine's, and running out of memory.
#pragma once

#include <exception>
#include <string>

namespace korvane {

// Why a conversion failed, from the exception in flight: its message;
// "out of memory" for an allocation failure; "unknown error" otherwise or
// when the message is empty.
std::string FailureReason(const std::exception_ptr& error);

// The failure as a user reads it: the input's path as given (the window
// passes the full path), or "the clipboard's image" for an empty name, then
// ": " and the reason. A reason that already begins with that path, or with
// its file part, is not prefixed twice; a file part is replaced by the path,
// and a clipboard reader's "clipboard:" by "the clipboard's image:". The file
// part is split by the system's one path rule (path_syntax.h), as the
// output's name is.
std::string FailureText(const std::string& inputName, const std::string& reason);

// A full stop is added when the last character's code is above that of ".",
// so a message that already ends in ".", "!", ")" or a space is left as it
// is. Bytes are compared unsigned: a message ending in a multi-byte UTF-8
// character gets its stop too.
std::string WithFullStop(std::string message);

// The whole message of a failure as the windows show it, in their error
// box and in their log: FailureText of the input's name and the failure's
// reason, with its full stop.
std::string FailureMessage(const std::string& inputName, const std::exception_ptr& error);
// The same for a failure that concerns no input (taking a drop, listing
// it): the reason alone, with its full stop.
std::string FailureMessage(const std::exception_ptr& error);

}  // namespace korvane
