// `ulhost watch`: the provider loaded once, asked for the link's sections
// only, and sampled at every tick of the clock until the watch ends.
#pragma once

#include "host/command_line/command_line.h"
#include "host/watch/tick_schedule.h"

namespace ulhost::watch {

// On the caller's clock: ulhost's own waits for each tick, a benchmark's
// need not. Returns the exit code; throws HostError as every command does,
// once everything sampled so far is written.
int Watch(const Options& options, WatchClock& clock);

}  // namespace ulhost::watch
