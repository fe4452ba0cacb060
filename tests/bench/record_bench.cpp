// The recorder, measured. First its cost: 100,000 samples of the scripted
// scenario at the shortest interval through the real provider and the
// simulated library, on a clock that jumps to each deadline instead of
// waiting; printed are the process's CPU time per sample (ulhost and the
// provider share the process) and its memory after the first, the
// 10,000th and the 100,000th sample, and the recording's size per day at
// the default interval. Then the reading: 72 hours of 10-second samples of
// two adapters written as a recorder writes them, read back into the
// history's findings and history.html.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "host/commands/record_command.h"
#include "host/history/history_findings.h"
#include "host/history/history_html.h"
#include "host/history/history_reader.h"
#include "host/history/history_recorder.h"
#include "host/history/segment_files.h"
#include "tests/bench/jumping_clock.h"

namespace {

namespace fs = std::filesystem;
using bench::Steady;
using ulhost::Span;

constexpr long long kSamples = 100'000;
constexpr long long kEarly = 10'000;

// User and kernel time of the process, in seconds.
double CpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto seconds = [](const FILETIME& time) {
    return static_cast<double>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// The CPU time from the first sample to the last, the memory after the
// first, an early and the last one; it stops after the last.
class MeasuringClock final : public bench::JumpingClock {
 public:
  double cpuStart_ = 0, cpuEnd_ = 0;
  bench::Memory first_, early_, last_;

 private:
  bool Waiting(long long taken, double) override {
    if (taken == 1) {
      first_ = bench::MemoryNow();
      cpuStart_ = CpuSeconds();
    }
    if (taken == kEarly) early_ = bench::MemoryNow();
    if (taken < kSamples) return true;
    last_ = bench::MemoryNow();
    cpuEnd_ = CpuSeconds();
    return false;
  }
};

std::uintmax_t FolderBytes(const fs::path& folder) {
  std::uintmax_t bytes = 0;
  for (const auto& segment : ulhost::history::ListSegments(folder)) bytes += segment.bytes;
  return bytes;
}

int RecorderCost(const std::wstring& demo) {
  const fs::path folder = fs::absolute("record-bench");
  fs::remove_all(folder);
  ulhost::Options options;
  options.command = ulhost::Command::Record;
  options.session.provider = demo + L"WiFiProvider.dll";
  options.session.config = demo + L"WiFiProvider.xml";
  options.record.every = ulhost::history::kShortestRecordInterval;
  options.record.dir = folder;
  // All of it kept, to be measured.
  options.record.retention.maxBytes = std::uintmax_t{1} << 40;
  MeasuringClock clock;
  try {
    ulhost::Record(options, clock);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "record failed: %s\n", failure.what());
    return 1;
  }
  const double perSample = (clock.cpuEnd_ - clock.cpuStart_) * 1000 / static_cast<double>(kSamples - 1);
  std::printf("recorder: %lld samples, CPU time per sample %.3f ms (ulhost and the provider)\n", clock.waits(),
              perSample);
  std::printf(
      "memory after sample 1 / %lld / %lld: working set %.1f / %.1f / %.1f MiB, committed %.1f / %.1f / "
      "%.1f MiB\n",
      kEarly, kSamples, clock.first_.workingSetMiB, clock.early_.workingSetMiB, clock.last_.workingSetMiB,
      clock.first_.committedMiB, clock.early_.committedMiB, clock.last_.committedMiB);
  const double bytesPerSample = static_cast<double>(FolderBytes(folder)) / static_cast<double>(kSamples);
  std::printf("recording: %.0f bytes per sample of one adapter; at the default 10 s, %.1f MiB per day and adapter\n",
              bytesPerSample, bytesPerSample * 8640 / 1048576.0);
  return 0;
}

// 72 hours of two adapters every 10 s, through the recorder's own writing,
// with a drop each hour and a roam each half hour.
void WriteLongRecording(const fs::path& folder) {
  using namespace ulhost::history;
  const WallMs start = HourStart(*ParseIsoUtc("2026-12-20T00:00:00Z"));
  HistoryRecorder recorder(folder, Retention{std::chrono::hours(1000), std::uintmax_t{1} << 40},
                           {start, u"Bench provider", std::chrono::seconds(10), std::chrono::minutes(5), 60, 1},
                           std::nullopt);
  const long long ticks = 72LL * 360;
  for (long long tick = 0; tick < ticks; ++tick) {
    const bool off = tick % 360 == 100 || tick % 360 == 101;
    const char16_t* bssid = tick % 180 < 90 ? u"00:1B:2F:6A:10:C2" : u"00:1B:2F:6A:10:C7";
    // The signal moves by a few dB, never across a threshold.
    const std::u16string rssi = u"-5" + std::u16string(1, static_cast<char16_t>(u'2' + tick % 7));
    std::u16string adapter = u"<ConnectionInformation><HWRadioState>1</HWRadioState><AssociationStatus>" +
                             std::u16string(off ? u"0" : u"1") +
                             u"</AssociationStatus></ConnectionInformation><SignalParams><Quality>70</Quality>"
                             u"<PctTxRetries>4</PctTxRetries><RSSI>" +
                             rssi +
                             u"</RSSI></SignalParams><CurrentProfile><SSID>Corp</SSID></CurrentProfile>"
                             u"<ScanList><ScanList><SSID>Corp</SSID><BSSID>" +
                             bssid + u"</BSSID><RSSI>-60</RSSI><Channel>11</Channel></ScanList></ScanList>";
    const std::u16string report =
        u"<WiFiProvider><Adapter><AdapterInfo><AdapterName>Wi-Fi 1</AdapterName>"
        u"</AdapterInfo>" +
        adapter +
        u"</Adapter><Adapter><AdapterInfo><AdapterName>Wi-Fi 2</AdapterName>"
        u"</AdapterInfo>" +
        adapter + u"</Adapter></WiFiProvider>";
    const std::int64_t since = tick * 10'000;
    recorder.Record(static_cast<std::uint64_t>(tick), {start + since, since, since}, std::nullopt, true, report);
  }
}

int Reading() {
  using namespace ulhost::history;
  const fs::path folder = fs::absolute("record-bench-long");
  fs::remove_all(folder);
  fs::create_directories(folder);
  WriteLongRecording(folder);
  const WallMs from = *ParseIsoUtc("2026-12-20T00:00:00Z");
  const auto since = [](Steady::time_point begin) {
    return std::chrono::duration<double>(Steady::now() - begin).count();
  };
  double best = 1e9, reading = 0, judging = 0;
  std::size_t lines = 0, findings = 0, page = 0;
  for (int round = 0; round < 5; ++round) {
    const auto begin = Steady::now();
    const History history = ReadHistory(folder, from, from + 72 * kHourMs);
    const double read = since(begin);
    const std::vector<ulhost::Finding> found = FindHistoryFindings(history);
    const double judged = since(begin);
    const std::string html = HistoryHtml(history, found);
    const double all = since(begin);
    if (all < best) {
      best = all;
      reading = read;
      judging = judged - read;
    }
    lines = history.lines.size();
    findings = found.size();
    page = html.size();
  }
  std::printf(
      "reading 72 h of two adapters: %zu lines, %.1f MiB, into %zu findings and history.html (%.0f KiB): "
      "%.3f s (best of 5; goal under 1 s): reading %.3f s, findings %.3f s, page %.3f s\n",
      lines, static_cast<double>(FolderBytes(folder)) / 1048576.0, findings, static_cast<double>(page) / 1024, best,
      reading, judging, best - reading - judging);
  return 0;
}

}  // namespace

int main() {
  std::printf("built: %s\n", WIFI_BENCH_BUILD);
  const std::wstring demo = bench::Beside(L"..\\..\\demo\\");
  // The provider finds the simulated library where ulhost finds it.
  SetDllDirectoryW(demo.c_str());
  if (const int failed = RecorderCost(demo)) return failed;
  return Reading();
}
