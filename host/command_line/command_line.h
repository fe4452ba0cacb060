// What the user asked for, checked before anything is loaded.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/configuration/capability_setting.h"
#include "host/history/record_options.h"
#include "host/redaction/redaction_options.h"
#include "host/session/session_options.h"
#include "host/watch/watch_options.h"

namespace ulhost {

enum class Command { Caps, Info, Report, Apply, Watch, Record, Help, Version };

// What the user asked for, in the option types of the folders that act on it.
struct Options {
  Command command = Command::Help;
  SessionOptions session;
  std::optional<std::filesystem::path> out;
  std::vector<Setting> settings;
  bool all = false;
  bool zip = false;
  bool redact = false;
  RedactionOptions redaction;
  // report: an earlier watch's folder, put into the bundle.
  std::optional<std::filesystem::path> withWatch;
  watch::WatchOptions watch;
  history::RecordOptions record;
  history::HistoryOptions history;
};

// Throws a usage HostError naming the offending argument.
Options ParseCommandLine(const std::vector<std::u16string>& arguments);
std::string HelpText();

}  // namespace ulhost
