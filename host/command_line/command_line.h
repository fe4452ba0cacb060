// What the user asked for, checked before anything is loaded.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ulhost {

enum class Command { Caps, Info, Report, Apply, Watch, Help, Version };

struct Setting {
  std::u16string name;
  std::u16string value;
};

struct Options {
  Command command = Command::Help;
  std::optional<std::filesystem::path> provider;
  std::optional<std::filesystem::path> config;
  std::optional<std::filesystem::path> out;
  std::vector<Setting> settings;
  bool all = false;
  bool zip = false;
  bool redact = false;
  std::optional<std::filesystem::path> redactKey;
  // watch: how long and how often; defaults 5 minutes and 1 second.
  std::chrono::milliseconds watchFor{5 * 60 * 1000};
  std::chrono::milliseconds watchEvery{1000};
};

// The shortest interval of a watch: a report takes a few milliseconds, the
// reading and writing of it some more.
inline constexpr std::chrono::milliseconds kShortestWatchInterval{100};

// Throws a usage HostError naming the offending argument.
Options ParseCommandLine(const std::vector<std::u16string>& arguments);
std::string HelpText();

}  // namespace ulhost
