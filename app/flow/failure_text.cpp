#include "failure_text.h"

#include <new>
#include <string_view>

#include "path_syntax.h"

namespace korvane {

namespace {

constexpr char kClipboardInput[] = "the clipboard's image";
// How the clipboard's readers name it in their own reasons.
constexpr char kClipboardName[] = "clipboard";

// Whether the reason opens with this name followed by ":", so that a longer
// name that merely starts the same way (a.png.bak) does not count.
bool BeginsWithName(const std::string& reason, const std::string& name) {
  return !name.empty() && reason.size() > name.size() && reason.starts_with(name) &&
         reason[name.size()] == ':';
}

}  // namespace

std::string FailureReason(const std::exception_ptr& error) {
  if (!error) return "unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    // The library's own text ("std::bad_alloc") tells a user nothing.
    return "out of memory";
  } catch (const std::exception& failure) {
    const std::string message = failure.what();
    return message.empty() ? "unknown error" : message;
  } catch (...) {
  }
  return "unknown error";
}

std::string FailureText(const std::string& inputName, const std::string& reason) {
  if (inputName.empty()) {
    // The clipboard is named once, like a file: "the clipboard's image: no
    // image to convert", not "the clipboard's image: clipboard: ...".
    if (BeginsWithName(reason, kClipboardName)) {
      return kClipboardInput + reason.substr(std::string_view(kClipboardName).size());
    }
    return std::string(kClipboardInput) + ": " + reason;
  }
  if (BeginsWithName(reason, inputName)) return reason;
  // Decoders may name the file without its folder; the user's full name
  // replaces that, so that the same file is named the same way everywhere.
  const std::string filePart = FilePart(inputName);
  if (BeginsWithName(reason, filePart)) return inputName + reason.substr(filePart.size());
  return inputName + ": " + reason;
}

std::string WithFullStop(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

std::string FailureMessage(const std::string& inputName, const std::exception_ptr& error) {
  return WithFullStop(FailureText(inputName, FailureReason(error)));
}

std::string FailureMessage(const std::exception_ptr& error) {
  return WithFullStop(FailureReason(error));
}

}  // namespace korvane
