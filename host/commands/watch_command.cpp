#include "host/commands/watch_command.h"

#include <windows.h>

#include <cstdio>
#include <set>

#include "host/commands/commands.h"
#include "host/commands/link_sections.h"
#include "host/common/console.h"
#include "host/common/host_error.h"
#include "host/machine/machine_probe.h"
#include "host/redaction/bundle_redaction.h"
#include "host/session/loaded_provider.h"
#include "host/session/report_call.h"
#include "host/watch/live_lines.h"
#include "host/watch/scan_cadence.h"
#include "host/watch/stop_clock.h"
#include "host/watch/watch_recorder.h"

namespace ulhost {
namespace watch {
namespace {

namespace fs = std::filesystem;

// The adapter sections a link needs; every other section, the registry
// section and the installation information stay off.
const std::set<std::u16string_view> kLinkSections = {u"GCI", u"GSP", u"TXRXSTAT", u"ASSOCSTAT", u"SCANLIST"};

// Whole 100-nanosecond units of the system's time.
std::uint64_t SystemTimeNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
}

std::string IsoUtc(std::uint64_t units) {
  const FILETIME file{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
  SYSTEMTIME time{};
  FileTimeToSystemTime(&file, &time);
  char text[40];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", time.wYear, time.wMonth, time.wDay,
                time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
  return text;
}

// Old watch files in the folder must not pass for this watch's.
fs::path PrepareFolder(const Options& options) {
  std::error_code error;
  const fs::path folder = fs::absolute(options.out.value_or("watch"), error);
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder, error)) {
    throw Failure("cannot create the output folder " + wifi::Utf16ToUtf8(folder.u16string()));
  }
  for (const char* name : {"watch.csv", "watch.jsonl", "watch.html", "watch-events.part"}) {
    fs::remove(folder / name, error);
  }
  return folder;
}

// Only the two switches that change from tick to tick, and no capability
// with metadata: a later SetCapabilities acts on those (log levels,
// commands), and a watch must change nothing on the machine.
std::u16string SwitchText(bool scan, bool name) {
  const auto one = [](std::u16string_view code, bool on) {
    return u"<Capability><Name>" + std::u16string(code) + u"</Name><Value>" + (on ? u"1" : u"0") +
           u"</Value></Capability>";
  };
  return u"<Capabilities>" + one(u"SCANLIST", scan) + one(u"GAI", name) + u"</Capabilities>";
}

}  // namespace

int Watch(const Options& options, WatchClock& clock) {
  LoadedProvider loaded(options.session, nullptr);
  AskForTheLinkOnly(loaded.capabilities, kLinkSections);
  // The first sample names the adapters; the rest need not read it again.
  loaded.capabilities.SwitchOn(u"GAI");
  for (const Setting& setting : options.settings) loaded.capabilities.Set(setting);
  const fs::path folder = PrepareFolder(options);
  // Redacted as report --redact redacts a bundle: each report before the
  // watch reads it, with one key for the whole watch.
  std::optional<BundleRedaction> redaction;
  if (options.redact) redaction.emplace(options.redaction);

  const TickSchedule schedule(options.watch.every, options.watch.length);
  // The watch's times are the clock's, counted from its first tick; the
  // system's time only says where they start.
  const Span origin = clock.Now();
  const std::uint64_t startUnits = SystemTimeNow();
  const auto utcAt = [&](Span since) {
    return IsoUtc(startUnits + static_cast<std::uint64_t>(since.count()) * 10'000);
  };
  WatchWindow window{utcAt(Span(0)), loaded.info.displayName.empty() ? loaded.info.name : loaded.info.displayName,
                     options.watch.every, options.watch.length};
  // FILETIME counts 100 ns from 1601, Unix milliseconds from 1970.
  window.startedUnixMs = static_cast<std::int64_t>((startUnits - 116'444'736'000'000'000ULL) / 10'000);
  window.utcOffsetMinutes = Now().utcOffsetMinutes;
  window.redacted = redaction.has_value();
  if (redaction) window.provider = redaction->Text(window.provider);
  WatchRecorder recorder(folder, window);
  LiveLines lines(Stream::Error, options.watch.length);

  const ProviderLibrary& provider = loaded.session.provider();
  provider.SetCapabilities(loaded.capabilities.Text().c_str());
  // One buffer for every tick, as large as the largest report asked for.
  ReportBuffer reports(loaded.info.estimatedReportSize);
  ScanCadence cadence(options.watch.scanEvery);
  bool scanning = true, naming = true;
  TickOutcome ticks;
  std::uint64_t taken = 0;
  std::string failure;
  try {
    ticks = schedule.Run(
        clock, origin,
        [&](std::uint64_t tick) {
          const Span at = clock.Now() - origin;
          // By the ticks' deadlines: a tick a millisecond early is no reason
          // to skip the scan that falls due with it.
          const Span due = schedule.Deadline(tick);
          const bool scan = cadence.Due(due);
          if (scan != scanning || naming != (tick == 0)) {
            provider.SetCapabilities(SwitchText(scan, tick == 0).c_str());
            scanning = scan;
            naming = tick == 0;
          }
          const CollectedReport report = reports.Collect(provider);
          if (scan) cadence.Scanned(due);
          const SampleTime when{tick, std::chrono::duration<double>(at).count(), utcAt(at)};
          std::u16string text = report.text;
          if (redaction) {
            redaction->Learn(text, ReadReportDocument(wifi::Utf16ToUtf8(text)), {});
            text = redaction->Report(text);
          }
          const std::vector<WatchSample>& samples = recorder.Record(when, text);
          cadence.Linked(std::all_of(samples.begin(), samples.end(),
                                     [](const WatchSample& sample) { return sample.link.associated != false; }));
          lines.Show(samples, ++taken, clock.Now() - origin);
        },
        [&](const Overrun& overrun) { recorder.Overran(overrun); });
  } catch (const HostError& error) {
    failure = error.what();
    ticks.samples = taken;
  }
  const Span end = clock.Now() - origin;
  std::string summary = recorder.Finish(ticks, utcAt(end), std::chrono::duration<double>(end).count());
  if (!failure.empty()) summary += "  ended by a failure: " + failure + "\n";
  Write(Stream::Out, summary + "  files:   " + wifi::Utf16ToUtf8((folder / "watch.csv").u16string()) +
                         ", watch.jsonl, watch.html\n");
  if (!failure.empty()) throw Failure(failure);
  return kExitSuccess;
}

}  // namespace watch

int RunWatch(const Options& options) {
  watch::StopClock clock;
  return watch::Watch(options, clock);
}

}  // namespace ulhost
