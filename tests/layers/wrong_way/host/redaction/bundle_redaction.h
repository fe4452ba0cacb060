// The bundle's redaction takes its options from the command line instead of
// its own option type: the layer check must refuse it.
#include "host/command_line/command_line.h"
