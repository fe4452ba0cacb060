// When a watch asks for the scan list. On real adapters a scan can take the
// radio off its channel for seconds, so asking at every tick could cause
// the drops the watch is there to catch: the link's own figures come at
// every tick, the scan list only every so often, and at once while the link
// is down and on the tick after it is back, when a scan disturbs nothing
// and tells where the adapter went.
#pragma once

#include <optional>

#include "host/common/duration_text.h"

namespace ulhost::watch {

class ScanCadence {
 public:
  explicit ScanCadence(Span every) : every_(every) {}

  // Whether the sample due at `at` (since the watch began) asks for it.
  bool Due(Span at) const;
  // The sample at `at` asked for it.
  void Scanned(Span at) { last_ = at; }
  // What the sample found: any adapter not associated makes the next
  // sample scan, and the one after it too, once it is back.
  void Linked(bool allAssociated);

 private:
  Span every_;
  std::optional<Span> last_;
  bool down_ = false;
  bool scanNext_ = false;
};

}  // namespace ulhost::watch
