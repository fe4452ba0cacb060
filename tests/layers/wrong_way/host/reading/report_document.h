// The report's reading reaches up into ulhost's commands: the layer check
// must refuse it.
#include "host/commands/commands.h"
