// The providers of a full configuration.
#pragma once

#include "capabilities/rc_collection.h"
#include "capabilities/rc_provider.h"

namespace wifi {

class CRCProviders : public CRCCollection<CRCProvider> {
 public:
  void InsertFront(const CRCProvider& provider) { Items.push_front(provider); }
};

}  // namespace wifi
