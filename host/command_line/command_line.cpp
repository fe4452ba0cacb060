#include "host/command_line/command_line.h"

#include <functional>
#include <set>

#include "base/utf8_text.h"
#include "host/common/duration_text.h"
#include "host/common/host_error.h"

namespace ulhost {
namespace {

std::optional<Command> CommandNamed(std::u16string_view name) {
  if (name == u"caps") return Command::Caps;
  if (name == u"info") return Command::Info;
  if (name == u"report") return Command::Report;
  if (name == u"apply") return Command::Apply;
  if (name == u"watch") return Command::Watch;
  if (name == u"record") return Command::Record;
  return std::nullopt;
}

Setting ParseSetting(const std::u16string& text) {
  const auto equals = text.find(u'=');
  if (equals == std::u16string::npos || equals == 0) {
    throw UsageError("--set expects NAME=VALUE, not \"" + wifi::Utf16ToUtf8(text) + "\"");
  }
  return {text.substr(0, equals), text.substr(equals + 1)};
}

std::chrono::milliseconds Duration(const std::u16string& option, const std::u16string& text) {
  const auto span = ParseDuration(text);
  if (!span) {
    throw UsageError(wifi::Utf16ToUtf8(option) + " expects a length from 1ms to " + DurationText(kLongestDuration) +
                     " such as 500ms, 0.5s, 5m or 1h, not \"" + wifi::Utf16ToUtf8(text) + "\"");
  }
  return *span;
}

std::u16string Text(const std::string& utf8) { return wifi::DecodeUtf8(utf8).value_or(u""); }

// The recorder's own options and report's history; false for any other.
bool RecordOption(const std::u16string& argument, const std::function<const std::u16string&()>& value, Options& options,
                  bool& recordOnly) {
  history::RecordOptions& record = options.record;
  const auto action = [&](history::RecordAction wanted) {
    if (record.action != history::RecordAction::Record) {
      throw UsageError("--install, --uninstall and --status go one at a time");
    }
    record.action = wanted;
    recordOnly = true;
  };
  if (argument == u"--install") {
    action(history::RecordAction::Install);
  } else if (argument == u"--uninstall") {
    action(history::RecordAction::Uninstall);
  } else if (argument == u"--status") {
    action(history::RecordAction::Status);
  } else if (argument == u"--scan-every") {
    // The watch's as well: taken from here once the command is known.
    record.scanEvery = Duration(argument, value());
    record.given.insert(record.given.end(), {argument, Text(DurationText(record.scanEvery))});
  } else if (argument == u"--keep") {
    record.retention.keep = Duration(argument, value());
    record.given.insert(record.given.end(), {argument, Text(DurationText(record.retention.keep))});
    recordOnly = true;
  } else if (argument == u"--max-size") {
    const std::u16string& text = value();
    const auto bytes = history::ParseSize(text);
    if (!bytes) {
      throw UsageError("--max-size expects a size such as 50MB, 512KB or 1GB, not \"" + wifi::Utf16ToUtf8(text) + "\"");
    }
    record.retention.maxBytes = *bytes;
    record.given.insert(record.given.end(), {argument, text});
    recordOnly = true;
  } else if (argument == u"--dir") {
    record.dir = std::filesystem::absolute(std::filesystem::path(value()));
  } else if (argument == u"--history") {
    options.history.window = Duration(argument, value());
  } else if (argument == u"--no-history") {
    options.history.window.reset();
  } else {
    return false;
  }
  return true;
}

}  // namespace

Options ParseCommandLine(const std::vector<std::u16string>& arguments) {
  Options options;
  std::optional<Command> command;
  bool timed = false;
  // Help wins wherever it is asked for; the version stands alone.
  for (const std::u16string& argument : arguments) {
    if (argument == u"--help" || argument == u"-h") return Options{};
  }
  if (!arguments.empty() && arguments.front() == u"--version") {
    if (arguments.size() > 1) {
      throw UsageError("--version takes nothing else, not \"" + wifi::Utf16ToUtf8(arguments[1]) + "\"");
    }
    Options version;
    version.command = Command::Version;
    return version;
  }
  // Every option but --set is said once: a second one would silently win.
  std::set<std::u16string> given;
  bool lasting = false;
  bool recordOnly = false;
  bool historyGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    const auto value = [&]() -> const std::u16string& {
      if (i + 1 >= arguments.size()) throw UsageError(wifi::Utf16ToUtf8(argument) + " needs a value");
      return arguments[++i];
    };
    if (argument.starts_with(u"-") && argument != u"--set" && !given.insert(argument).second) {
      throw UsageError(wifi::Utf16ToUtf8(argument) + " is given more than once");
    }
    if (argument == u"--version") throw UsageError("--version stands alone");
    if (argument == u"--provider") {
      options.session.provider = std::filesystem::path(value());
    } else if (argument == u"--config") {
      options.session.config = std::filesystem::path(value());
    } else if (argument == u"--out") {
      options.out = std::filesystem::path(value());
    } else if (argument == u"--set") {
      options.settings.push_back(ParseSetting(value()));
    } else if (argument == u"--all") {
      options.all = true;
    } else if (argument == u"--zip") {
      options.zip = true;
    } else if (argument == u"--for" || argument == u"--every") {
      timed = true;
      lasting = lasting || argument == u"--for";
      (argument == u"--for" ? options.watch.length : options.watch.every) = Duration(argument, value());
    } else if (RecordOption(argument, value, options, recordOnly)) {
      historyGiven = historyGiven || argument == u"--history" || argument == u"--no-history";
    } else if (argument == u"--redact") {
      options.redact = true;
    } else if (argument == u"--with-watch") {
      options.withWatch = std::filesystem::path(value());
    } else if (argument == u"--redact-key") {
      options.redaction.keyFile = std::filesystem::path(value());
    } else if (argument.starts_with(u"-")) {
      throw UsageError("unknown option " + wifi::Utf16ToUtf8(argument));
    } else if (command) {
      throw UsageError("unexpected argument " + wifi::Utf16ToUtf8(argument));
    } else if (!(command = CommandNamed(argument))) {
      throw UsageError("unknown command " + wifi::Utf16ToUtf8(argument));
    }
  }
  if (!command) throw UsageError("no command given");
  options.command = *command;

  const bool reporting = options.command == Command::Report;
  const bool watching = options.command == Command::Watch;
  const bool recording = options.command == Command::Record;
  if (recording) {
    if (lasting) throw UsageError("--for belongs to watch; a recorder runs until it is stopped");
    if (timed) {
      options.record.every = options.watch.every;
      if (options.record.every < history::kShortestRecordInterval) {
        throw UsageError("--every is at least " + DurationText(history::kShortestRecordInterval));
      }
      options.record.given.insert(options.record.given.begin(), {u"--every", Text(DurationText(options.record.every))});
    }
    timed = false;
    if (options.record.dir)
      options.record.given.insert(options.record.given.end(), {u"--dir", options.record.dir->u16string()});
    if (options.session.provider) {
      options.session.provider = std::filesystem::absolute(*options.session.provider);
      options.record.given.insert(options.record.given.end(), {u"--provider", options.session.provider->u16string()});
    }
    if (options.session.config) {
      options.session.config = std::filesystem::absolute(*options.session.config);
      options.record.given.insert(options.record.given.end(), {u"--config", options.session.config->u16string()});
    }
    for (const Setting& setting : options.settings) {
      options.record.given.insert(options.record.given.end(), {u"--set", setting.name + u"=" + setting.value});
    }
  } else if (recordOnly) {
    throw UsageError("--keep, --max-size, --install, --uninstall and --status belong to record");
  }
  if (given.contains(u"--scan-every")) {
    if (options.command == Command::Watch) {
      options.watch.scanEvery = options.record.scanEvery;
    } else if (!recording) {
      throw UsageError("--scan-every belongs to watch and record");
    }
  }
  if (historyGiven && !reporting) throw UsageError("--history and --no-history belong to report");
  if (options.record.dir && !reporting && !recording) throw UsageError("--dir belongs to record and report");
  if (reporting && !options.out) throw UsageError("report needs --out DIR");
  if (!reporting && !watching && options.out) throw UsageError("--out belongs to report and watch");
  if (!reporting && options.all) throw UsageError("--all belongs to report");
  if (!reporting && options.zip) throw UsageError("--zip belongs to report");
  if (!watching && timed) throw UsageError("--for and --every belong to watch");
  if (watching && options.watch.every < watch::kShortestInterval) {
    throw UsageError("--every is at least " + DurationText(watch::kShortestInterval));
  }
  if (watching && options.watch.every > options.watch.length) {
    throw UsageError("--every " + DurationText(options.watch.every) + " is longer than --for " +
                     DurationText(options.watch.length) + ": the watch would take one sample");
  }
  if (!reporting && !watching && options.redact) throw UsageError("--redact belongs to report and watch");
  if (options.redaction.keyFile && !options.redact) throw UsageError("--redact-key belongs to --redact");
  if (!reporting && options.withWatch) throw UsageError("--with-watch belongs to report");
  if (options.command == Command::Apply && options.settings.empty()) {
    throw UsageError("apply needs at least one --set NAME=VALUE");
  }
  if (!reporting && !watching && !recording && options.command != Command::Apply && !options.settings.empty()) {
    throw UsageError("--set belongs to report, apply, watch and record");
  }
  return options;
}

std::string HelpText() {
  return R"(usage: ulhost COMMAND [OPTIONS]

Drives a Wi-Fi diagnostics provider DLL as a unified-logging host does.

Commands:
  caps                 the capabilities the provider offers
  info                 the provider's settings
  report --out DIR     collect a support bundle into DIR: report.xml,
                       report.html, report.json, summary.txt and the named
                       files in files/; records capability values only,
                       changes nothing
  apply --set N=V...   change log levels and run logging commands
  watch [--for D] [--every I] [--scan-every S] [--out DIR]
                       sample the adapters' link for D (default 5m) every I
                       (default 1s, at least 100ms), and the networks in
                       range every S (default 30s: a scan can take the radio
                       off its channel) and while the link is down, into
                       watch.csv,
                       watch.jsonl and watch.html in DIR (default: watch);
                       Ctrl+C or closing the console ends it early and
                       still writes everything
  record [--every I] [--scan-every S] [--dir DIR] [--keep D] [--max-size N]
                       record the link until stopped, every I (default 10s),
                       the scan list every S (default 5m) and after a drop,
                       into hourly segments in DIR (default:
                       %LOCALAPPDATA%\ulhost\history), keeping D (default
                       72h) and at most N (default 50MB); one per folder
  record --install | --uninstall | --status
                       start the recorder at logon (the current user's Run
                       key, with the options given), stop that, or say whether
                       it is installed and running and what it holds

Options:
  --provider PATH      the provider DLL (default: WiFiProvider.dll beside ulhost.exe)
  --config FILE        the providers configuration (default: WiFiProvider.xml beside it)
  --set NAME=VALUE     a capability value in place of the configuration's
                       (repeatable; NAME in any case: genreg means GENREG)
  --all                report: switch on every adapter section, GENREG and INSTALINFO
  --zip                report: also write the bundle as DIR.zip beside DIR
  --for D, --every I, --scan-every S
                       watch: lengths such as 500ms, 0.5s, 5m or 1h; --for at
                       most 8784h (366 days), --every at most --for
  --history D          report: the last D of the recorded history into the
                       bundle (default 72h), from the recorder's folder or
                       --dir DIR
  --no-history         report: leave the history out
  --with-watch DIR     report: put the watch in DIR (watch.csv, watch.jsonl,
                       watch.html) into the bundle's watch/ and its archive
  --redact             report and watch: replace personal data in every file of the
                       bundle (MAC addresses, IP addresses, network, profile,
                       user, computer and domain names) by pseudonyms; files
                       that are not text are left out
  --redact-key FILE    --redact: the key of the MAC pseudonyms (at least
                       16 bytes), so that the bundles of one fleet correlate;
                       default: a new random key for each bundle
  --help, --version

Exit codes:
  0  success
  1  the provider or the machine failed: a DLL that cannot be loaded, an
     output folder or archive that cannot be created or written, a report
     that could not be collected
  2  bad usage: an unknown command or option, a configuration that is
     missing, unreadable or has no capabilities, a --set name the
     configuration does not offer or a value it does not take, an option
     given twice, a DLL that is no provider (it lacks one of the nine
     exports), a --redact-key file that cannot be read or is shorter than
     16 bytes
  130 report stopped by Ctrl+C, Ctrl+Break or the console's closing: the
     bundle says INCOMPLETE, and the registry exports made for it and a
     partial archive are removed (a watch stopped so still writes
     everything and exits with 0)
)";
}

}  // namespace ulhost
