// The recorder's lines: samples and the watch's events in watch.jsonl's
// form, a restart's gap from the last recorder's last sample, the machine's
// sleep and a clock that was set, all read back by the history's reader.
#include "host/history/history_recorder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/history/history_reader.h"
#include "host/history/record_options.h"
#include "host/history/scan_cadence.h"
#include "tests/host/history/history_folder.h"

namespace ulhost::history {
namespace {

std::u16string Report(bool associated, int rssi, bool scanList = true, int roams = 1) {
  const std::u16string number =
      std::u16string(u"-") + static_cast<char16_t>(u'0' + (-rssi) / 10) + static_cast<char16_t>(u'0' + (-rssi) % 10);
  return u"<WiFiProvider><Adapter><AdapterInfo><AdapterName>Wi-Fi</AdapterName></AdapterInfo>"
         u"<ConnectionInformation><HWRadioState>1</HWRadioState><AssociationStatus>" +
         std::u16string(associated ? u"1" : u"0") +
         u"</AssociationStatus></ConnectionInformation><SignalParams><Quality>60</Quality><RSSI>" + number +
         u"</RSSI></SignalParams><AssocStats><RoamCnt>" + std::u16string(1, static_cast<char16_t>(u'0' + roams)) +
         u"</RoamCnt></AssocStats><CurrentProfile><SSID><![CDATA[Corp]]></SSID></CurrentProfile>" +
         (scanList ? u"<ScanList><ScanList><SSID><![CDATA[Corp]]></SSID><BSSID>00:1B:2F:6A:10:C2</BSSID>"
                     u"<RSSI>-60</RSSI><Channel>11</Channel></ScanList></ScanList>"
                   : u"") +
         u"</Adapter></WiFiProvider>";
}

RecordingStart Start(WallMs at) {
  return {at, u"Test provider", std::chrono::seconds(10), std::chrono::minutes(5), 60, 77};
}

// Ten seconds a tick; the clocks since boot and awake run along.
ClockReading Tick(WallMs wall, std::int64_t boot, std::int64_t awake) { return {wall, boot, awake}; }

std::vector<std::string> Kinds(const History& history) {
  std::vector<std::string> kinds;
  for (const HistoryEvent& event : history.events) kinds.push_back(event.kind);
  return kinds;
}

TEST(HistoryRecorder, ARestartMarksTheGapAndTheReaderFindsItAll) {
  HistoryFolder folder("recorder");
  {
    HistoryRecorder first(folder.path(), Retention{}, Start(At(8)), LastSampleTime(folder.path()));
    first.Record(0, Tick(At(8, 0, 0), 0, 0), std::nullopt, true, Report(true, -60));
    first.Record(1, Tick(At(8, 0, 10), 10'000, 10'000), std::nullopt, true, Report(true, -80));
    EXPECT_FALSE(first.LinkChanged());
    first.Record(2, Tick(At(8, 0, 20), 20'000, 20'000), std::nullopt, true, Report(false, -90));
    EXPECT_TRUE(first.LinkChanged());
  }
  // Killed at 08:00:20 and started again at 08:30.
  HistoryRecorder second(folder.path(), Retention{}, Start(At(8, 30)), LastSampleTime(folder.path()));
  second.Record(0, Tick(At(8, 30), 1'000'000, 1'000'000), std::nullopt, true, Report(true, -55));
  // Asleep from 08:30:10 to 09:10: the clock since boot ran on.
  second.Record(1, Tick(At(9, 10), 3'400'000, 1'010'000), At(9, 9, 55), true, Report(true, -56));
  // The clock set back ten minutes.
  second.Record(2, Tick(At(9, 0, 10), 3'410'000, 1'020'000), std::nullopt, true, Report(true, -57));

  const History history = ReadHistory(folder.path(), At(0), At(23));
  EXPECT_EQ(history.damagedLines, 0u);
  EXPECT_EQ(history.utcOffsetMinutes, 60);
  EXPECT_EQ(history.interval, std::chrono::seconds(10));
  ASSERT_EQ(history.adapters.size(), 1u);
  EXPECT_EQ(history.adapters[0].title, "Wi-Fi");
  ASSERT_EQ(history.adapters[0].samples.size(), 6u);
  EXPECT_EQ(history.adapters[0].samples[2].associated, false);
  EXPECT_EQ(history.adapters[0].samples[1].rssi, -80);
  EXPECT_EQ(history.adapters[0].samples[1].channel, 11);

  EXPECT_EQ(Kinds(history),
            (std::vector<std::string>{"rssi_below_75", "disconnected", "not_recording", "clock_set", "asleep"}));
  ASSERT_GE(history.gaps.size(), 2u);
  EXPECT_TRUE(history.gaps[0].marked);
  EXPECT_EQ(history.gaps[0].gap.kind, GapKind::NotRecording);
  EXPECT_EQ(history.gaps[0].gap.from, At(8, 0, 20));
  EXPECT_EQ(history.gaps[0].gap.to, At(8, 30));
  const auto asleep = std::find_if(history.gaps.begin(), history.gaps.end(),
                                   [](const MarkedGap& g) { return g.gap.kind == GapKind::Asleep; });
  ASSERT_NE(asleep, history.gaps.end());
  EXPECT_EQ(asleep->gap.resumedAt, At(9, 9, 55));

  // Every line is the watch's form: samples carry every column.
  const auto sample = nlohmann::json::parse(history.lines[1]);
  EXPECT_EQ(sample["type"], "sample");
  EXPECT_TRUE(sample.contains("partialScanCount"));
  EXPECT_TRUE(sample["partialScanCount"].is_null());
}

TEST(HistoryRecorder, BetweenScansTheAccessPointHoldsUntilADropOrARoam) {
  HistoryFolder folder("between-scans");
  HistoryRecorder recorder(folder.path(), Retention{}, Start(At(8)), std::nullopt);
  recorder.Record(0, Tick(At(8, 0, 0), 0, 0), std::nullopt, true, Report(true, -60));
  recorder.Record(1, Tick(At(8, 0, 10), 10'000, 10'000), std::nullopt, false, Report(true, -61, false));
  recorder.Record(2, Tick(At(8, 0, 20), 20'000, 20'000), std::nullopt, false, Report(true, -62, false, 2));
  EXPECT_TRUE(recorder.LinkChanged());
  recorder.Record(3, Tick(At(8, 0, 30), 30'000, 30'000), std::nullopt, false, Report(false, -90, false, 2));
  recorder.Record(4, Tick(At(8, 0, 40), 40'000, 40'000), std::nullopt, false, Report(true, -63, false, 2));
  std::vector<std::string> bssids;
  const History history = ReadHistory(folder.path(), At(0), At(23));
  for (const HistorySample& sample : history.adapters.at(0).samples) {
    bssids.push_back(sample.bssid);
  }
  EXPECT_EQ(bssids, (std::vector<std::string>{"00:1B:2F:6A:10:C2", "00:1B:2F:6A:10:C2", "", "", ""}));
}

TEST(ScanCadence, TheScanListNowAndThenAndAtOnceAfterAChange) {
  ScanCadence cadence(std::chrono::minutes(5));
  EXPECT_TRUE(cadence.Due(Span(0)));
  cadence.Taken(Span(0), true, false);
  EXPECT_FALSE(cadence.Due(std::chrono::seconds(10)));
  cadence.Taken(std::chrono::seconds(10), false, true);
  EXPECT_TRUE(cadence.Due(std::chrono::seconds(20)));
  cadence.Taken(std::chrono::seconds(20), true, false);
  EXPECT_FALSE(cadence.Due(std::chrono::seconds(319)));
  EXPECT_TRUE(cadence.Due(std::chrono::seconds(320)));
}

TEST(RecordOptions, SizesReadWithTheirUnits) {
  EXPECT_EQ(ParseSize(u"50MB"), 50u * 1024 * 1024);
  EXPECT_EQ(ParseSize(u"512KB"), 512u * 1024);
  EXPECT_EQ(ParseSize(u"1GB"), 1024u * 1024 * 1024);
  EXPECT_EQ(ParseSize(u"4096"), 4096u);
  for (const char16_t* bad : {u"", u"MB", u"0MB", u"5 MB", u"5mb", u"5TB", u"-5MB", u"99999999999999999999GB"}) {
    EXPECT_FALSE(ParseSize(bad));
  }
}

}  // namespace
}  // namespace ulhost::history
