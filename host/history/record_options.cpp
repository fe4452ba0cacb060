/*
 * Parses a size as whole digits followed directly by one of the table's units, counted in steps of
 * 1024.
 */
#include "host/history/record_options.h"

#include <limits>

namespace ulhost::history {
namespace {

struct SizeUnit {
  std::u16string_view name;
  std::uintmax_t bytes;
};

constexpr SizeUnit kSizeUnits[] = {
    {u"", 1}, {u"B", 1}, {u"KB", 1024}, {u"MB", 1024 * 1024}, {u"GB", 1024ULL * 1024 * 1024}};

}  // namespace

std::optional<std::uintmax_t> ParseSize(std::u16string_view text) {
  std::uintmax_t number = 0;
  std::size_t at = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    // Tested before each digit: a number up to a sixteenth of the maximum can still be multiplied
    // by ten and take a digit without overflow.
    if (number > std::numeric_limits<std::uintmax_t>::max() / 16) return std::nullopt;
    number = number * 10 + (text[at] - u'0');
  }
  if (at == 0) return std::nullopt;
  for (const SizeUnit& unit : kSizeUnits) {
    // The rest must equal a unit exactly, so "50MB" gives 52428800, while "50mb" and "50 MB" give
    // nothing, as does 0.
    if (text.substr(at) != unit.name) continue;
    if (number == 0 || number > std::numeric_limits<std::uintmax_t>::max() / unit.bytes) return std::nullopt;
    return number * unit.bytes;
  }
  return std::nullopt;
}

}  // namespace ulhost::history
