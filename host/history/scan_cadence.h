// When the recorder reads the scan list: only now and then, so that the
// recorder never disturbs the link it records, and at once after a drop,
// a reconnection or a roam, which is when the access point changed.
#pragma once

#include <optional>

#include "host/common/duration_text.h"

namespace ulhost::history {

class ScanCadence {
 public:
  explicit ScanCadence(Span every) : every_(every) {}

  bool Due(Span now) const { return !last_ || changed_ || now - *last_ >= every_; }
  // What the tick at `now` took and showed.
  void Taken(Span now, bool scanned, bool changed) {
    if (scanned) last_ = now;
    changed_ = changed;
  }

 private:
  Span every_;
  std::optional<Span> last_;
  bool changed_ = false;
};

}  // namespace ulhost::history
