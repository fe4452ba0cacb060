/*
 * Turns a lock's holder into the lines "pid N" and "since T" and reads them back. The parser takes
 * the lines in either order and passes over those it does not know.
 */
#include "host/history/recording_lock.h"

#include <charconv>

namespace ulhost::history {

std::string LockText(const LockOwner& owner) {
  return "pid " + std::to_string(owner.pid) + "\nsince " + owner.since + "\n";
}

std::optional<LockOwner> ParseLockText(std::string_view text) {
  LockOwner owner;
  bool named = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("pid ")) {
      const std::string_view digits = line.substr(4);
      const auto [at, error] = std::from_chars(digits.data(), digits.data() + digits.size(), owner.pid);
      // The whole rest of the line has to be a number other than 0: "pid 12x" stops at the x and
      // names nobody.
      named = error == std::errc() && at == digits.data() + digits.size() && owner.pid != 0;
    } else if (line.starts_with("since ")) {
      owner.since = std::string(line.substr(6));
    }
  }
  if (!named) return std::nullopt;
  return owner;
}

}  // namespace ulhost::history
