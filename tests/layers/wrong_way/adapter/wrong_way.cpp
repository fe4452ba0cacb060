// A section that reaches up into the provider: the layer check must refuse it.
#include "../provider/wifi_provider.h"
#include "adapter/adapter_context.h"
#include "provider/wifi_provider.h"
