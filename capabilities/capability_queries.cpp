// The file is read afresh on every call, so a changed file is seen at once.
#include "capabilities/capability_queries.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace wifi {

namespace {

constexpr std::size_t kMaxConfigurationUnits = 128000;
constexpr std::u16string_view kCapabilitiesStart = u"<Capabilities>";
constexpr std::u16string_view kCapabilitiesEnd = u"</Capabilities>";
constexpr std::u16string_view kProviderEnd = u"</Provider>";

// The configuration text up to its first zero unit, as the zero-terminated
// slices see it. Read as bytes: a text-mode read would fold CR LF byte pairs
// straddling two units and stop at a 0x1A byte.
std::optional<std::u16string> ReadConfiguration(platform::Files& files, std::u16string_view path) {
  if (path.empty()) return std::nullopt;
  auto text = files.ReadUnits(path, kMaxConfigurationUnits);
  if (!text) return std::nullopt;
  text->resize(std::min(text->find(u'\0'), text->size()));
  return std::move(*text);
}

}  // namespace

void CopyCapabilitiesSlice(platform::Files& files, std::u16string_view configPath, char16_t* buffer,
                           std::uint64_t* length) {
  if (buffer == nullptr) return;
  const auto text = ReadConfiguration(files, configPath);
  if (!text) return;
  const std::size_t start = text->find(kCapabilitiesStart);
  if (start == std::u16string::npos) return;
  const std::size_t end = text->find(kProviderEnd, start);
  if (end == std::u16string::npos) return;
  // The caller provides room for the longest slice of a file cut at 128000
  // units, and its terminating zero.
  const std::u16string_view slice = std::u16string_view(*text).substr(start, end - start);
  std::copy(slice.begin(), slice.end(), buffer);
  buffer[slice.size()] = 0;
  if (length != nullptr) *length = slice.size() + 1;
}

void CopyProviderInfo(platform::Files& files, std::u16string_view configPath, char16_t* buffer, std::uint64_t* length) {
  if (length == nullptr) return;
  const auto text = ReadConfiguration(files, configPath);
  if (!text) return;
  const std::u16string_view whole(*text);
  const std::size_t start = whole.find(kCapabilitiesStart);
  if (start == std::u16string_view::npos) return;
  const std::u16string_view head = whole.substr(0, start);
  // The tail follows the first end tag of the capabilities, from its first
  // character that is not "@" up to the next "@". Without an end tag there is
  // no tail.
  std::u16string_view tail;
  if (const std::size_t end = whole.find(kCapabilitiesEnd, start); end != std::u16string_view::npos) {
    tail = whole.substr(end + kCapabilitiesEnd.size());
    tail.remove_prefix(std::min(tail.find_first_not_of(u'@'), tail.size()));
    tail = tail.substr(0, tail.find(u'@'));
  }
  if (buffer == nullptr) {
    *length = 0;
    return;
  }
  // What does not fit into the capacity, its zero included, is cut off.
  const std::uint64_t capacity = *length;
  if (capacity == 0) return;
  const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(capacity - 1, head.size() + tail.size()));
  const std::size_t fromHead = std::min(room, head.size());
  std::copy_n(head.data(), fromHead, buffer);
  std::copy_n(tail.data(), room - fromHead, buffer + fromHead);
  buffer[room] = 0;
  *length = room;
}

}  // namespace wifi
