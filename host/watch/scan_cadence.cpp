#include "host/watch/scan_cadence.h"

namespace ulhost::watch {

bool ScanCadence::Due(Span at) const { return !last_ || scanNext_ || at - *last_ >= every_; }

void ScanCadence::Linked(bool allAssociated) {
  // Down: scan next time. Back after being down: scan once more, for the
  // access point it came back on.
  const bool wasDown = down_;
  down_ = !allAssociated;
  scanNext_ = down_ || wasDown;
}

}  // namespace ulhost::watch
