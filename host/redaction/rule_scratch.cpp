/*
 * Copies texts into reserved chunks that keep their place, and fills the same chunks again after a
 * clear.
 */
#include "host/redaction/rule_scratch.h"

#include <algorithm>

namespace ulhost {

std::u16string_view RuleScratch::Keep(std::u16string_view text) {
  constexpr std::size_t kChunk = 1 << 16;
  while (chunk_ < kept_.size() && kept_[chunk_].size() + text.size() > kept_[chunk_].capacity()) ++chunk_;
  if (chunk_ == kept_.size()) {
    kept_.emplace_back();
    // A text longer than kChunk gets a chunk reserved to its own size, so the append below never
    // reallocates.
    kept_.back().reserve(std::max(kChunk, text.size()));
  }
  std::u16string& chunk = kept_[chunk_];
  const std::size_t at = chunk.size();
  chunk.append(text);
  return std::u16string_view(chunk).substr(at, text.size());
}

void RuleScratch::Clear() {
  for (std::u16string& chunk : kept_) chunk.clear();
  chunk_ = 0;
}

}  // namespace ulhost
