// The capabilities of one provider, in document order.
#pragma once

#include "capabilities/rc_capability.h"
#include "capabilities/rc_collection.h"

namespace wifi {

class CRCCapabilities : public CRCCollection<CRCCapability> {
 public:
  void Append(const CRCCapability& capability) { Items.push_back(capability); }
};

}  // namespace wifi
