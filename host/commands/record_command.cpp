// record: the always-on recorder. The provider is loaded once and asked for
// the link's sections at every tick, the scan list only now and then; the
// samples go into the recording folder's hourly segments, which the next
// `report` folds into its bundle.
#include <windows.h>

#include <algorithm>
#include <set>

#include "base/utf8_text.h"
#include "host/commands/commands.h"
#include "host/commands/link_sections.h"
#include "host/commands/record_command.h"
#include "host/common/console.h"
#include "host/common/host_error.h"
#include "host/history/history_reader.h"
#include "host/history/history_recorder.h"
#include "host/history/recording_lock.h"
#include "host/history/scan_cadence.h"
#include "host/history/system_clocks.h"
#include "host/session/loaded_provider.h"
#include "host/session/report_call.h"
#include "host/watch/stop_clock.h"
#include "host/watch/tick_schedule.h"
#include "platform/win32/win32_port.h"

namespace ulhost {
namespace {

namespace fs = std::filesystem;
using history::WallMs;

const std::set<std::u16string_view> kLinkSections = {u"GCI", u"GSP", u"TXRXSTAT", u"ASSOCSTAT", u"SCANLIST"};
// A recorder runs until it is stopped; its ticks are counted far past any
// lifetime without nearing an overflow.
constexpr Span kForever{std::int64_t{1} << 50};

std::string Shown(const fs::path& path) { return wifi::Utf16ToUtf8(path.u16string()); }

// Only the scan list's value, with no metadata: the provider's later
// configuration calls then record the value and act on nothing else.
std::u16string ScanListText(bool on) {
  return u"<Capabilities><Capability><Name>SCANLIST</Name><Value>" + std::u16string(on ? u"1" : u"0") +
         u"</Value></Capability></Capabilities>";
}

// Started at logon, the recorder owns a console of its own that would stay
// on the screen; one started from a console keeps it.
void LeaveOwnConsole() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

}  // namespace

fs::path RecordingFolder(const history::RecordOptions& options) {
  if (options.dir) return fs::absolute(*options.dir);
  const std::optional<std::u16string> local = wifi::platform::win32::Win32Environment().Variable(u"LOCALAPPDATA");
  if (!local || local->empty()) throw Failure("LOCALAPPDATA is not set: give the folder with --dir");
  return fs::path(*local) / L"ulhost" / L"history";
}

int Record(const Options& options, watch::WatchClock& clock) {
  const history::RecordOptions& record = options.record;
  const fs::path folder = RecordingFolder(record);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder, error)) throw Failure("cannot create the recording folder " + Shown(folder));

  const WallMs started = history::ReadSystemClocks().wall;
  auto taken = history::RecordingLock::Take(folder, {GetCurrentProcessId(), history::IsoUtc(started)});
  if (const auto* held = std::get_if<history::RecordingLock::Held>(&taken)) {
    throw UsageError("another recorder records into " + Shown(folder) +
                     (held->owner ? ": process " + std::to_string(held->owner->pid) + ", since " + held->owner->since
                                  : std::string()));
  }

  LoadedProvider loaded(options.session, nullptr);
  // The first report reads the scan list too.
  AskForTheLinkOnly(loaded.capabilities, kLinkSections);
  for (const Setting& setting : options.settings) loaded.capabilities.Set(setting);

  const std::u16string provider = loaded.info.displayName.empty() ? loaded.info.name : loaded.info.displayName;
  const history::RecordingStart start{
      started, provider, record.every, record.scanEvery, history::UtcOffsetMinutes(), GetCurrentProcessId()};
  history::HistoryRecorder recorder(folder, record.retention, start, history::LastSampleTime(folder));
  Write(Stream::Error,
        "Recording the link every " + DurationText(record.every) + " into " + Shown(folder) + " until stopped\n");
  LeaveOwnConsole();

  const ProviderLibrary& library = loaded.session.provider();
  library.SetCapabilities(loaded.capabilities.Text().c_str());
  bool scanning = true;
  history::ScanCadence cadence(record.scanEvery);
  ReportBuffer reports(loaded.info.estimatedReportSize);
  const Span origin = clock.Now();
  const watch::TickSchedule schedule(record.every, kForever);
  schedule.Run(
      clock, origin,
      [&](std::uint64_t tick) {
        const Span now = clock.Now() - origin;
        const bool scan = cadence.Due(now);
        if (scan != scanning) {
          library.SetCapabilities(ScanListText(scan).c_str());
          scanning = scan;
        }
        const CollectedReport report = reports.Collect(library);
        recorder.Record(tick, history::ReadSystemClocks(), history::LastResume(), scan, report.text);
        cadence.Taken(now, scan, recorder.LinkChanged());
      },
      [](const watch::Overrun&) {});
  Write(Stream::Error, "Recording stopped\n");
  return kExitSuccess;
}

int RunRecord(const Options& options) {
  if (options.record.action != history::RecordAction::Record) return RunRecordSetup(options);
  watch::StopClock clock;
  return Record(options, clock);
}

}  // namespace ulhost
