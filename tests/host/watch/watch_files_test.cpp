// The watch's files from two reports: each sample is on disk as soon as
// it is recorded, the columns hold the link's figures, and a hostile
// adapter name stays a name in every file.
#include "host/watch/watch_recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace ulhost::watch {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A name a spreadsheet would run and a page would render, if let.
std::u16string Report(const char16_t* bssid, int rssi, int roams) {
  return u"<WiFiProvider><Adapter><AdapterInfo><AdapterName>=SUM(1,2) &lt;b&gt;</AdapterName></AdapterInfo>"
         u"<ConnectionInformation><HWRadioState>1</HWRadioState><AuthenticationStatus>1</AuthenticationStatus>"
         u"<AssociationStatus>1</AssociationStatus></ConnectionInformation><SignalParams><Quality>70</Quality>"
         u"<PctMissedBeacons>1</PctMissedBeacons><PctTxRetries>9</PctTxRetries><CRCUL_ERRORs>0</CRCUL_ERRORs><RSSI>" +
         std::u16string(rssi == -50 ? u"-50" : u"-64") +
         u"</RSSI></SignalParams><AssocStats><FullScanCnt>2</FullScanCnt><PartialScanCnt>5</PartialScanCnt><RoamCnt>" +
         std::u16string(roams == 1 ? u"1" : u"2") +
         u"</RoamCnt></AssocStats><CurrentProfile><SSID><![CDATA[Corp]]></SSID></CurrentProfile>"
         u"<ScanList><ScanList><SSID><![CDATA[Corp]]></SSID><BSSID>" +
         bssid + u"</BSSID><RSSI>-60</RSSI><Channel>11</Channel></ScanList></ScanList></Adapter></WiFiProvider>";
}

class WatchFiles : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("ulhost-watch-test-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(WatchFiles, EverySampleIsOnDiskOnceRecorded) {
  WatchRecorder recorder(folder_, {"2026-12-23T10:00:00.000Z", u"Test provider", Span(100), Span(1000)});
  const auto& samples = recorder.Record({0, 0.0, "2026-12-23T10:00:00.000Z"}, Report(u"00:00:00:00:00:01", -50, 1));
  ASSERT_EQ(samples.size(), 1u);

  // Nothing has been finished: the row and the chart's mark are there all the same.
  const auto csv = Lines(Read(folder_ / "watch.csv"));
  ASSERT_EQ(csv.size(), 2u);
  EXPECT_EQ(csv[0],
            "time,seconds,adapter,radio,associated,authenticated,bssid,channel,rssiDbm,quality,"
            "missedBeaconsPct,txRetriesPct,crcErrors,roamCount,fullScanCount,partialScanCount\r");
  EXPECT_EQ(csv[1],
            "2026-12-23T10:00:00.000Z,0.000,\"'=SUM(1,2) <b>\",1,1,1,00:00:00:00:00:01,11,-50,70,1,9,0,1,2,5\r");
  EXPECT_NE(Read(folder_ / "watch.html").find("class=\"rssi\""), std::string::npos);

  recorder.Record({1, 0.1, "2026-12-23T10:00:00.100Z"}, Report(u"00:00:00:00:00:02", -64, 2));
  // A watch killed now still shows its events, and says it is unfinished.
  const std::string unfinished = Read(folder_ / "watch.html");
  EXPECT_NE(unfinished.find("id=\"unfinished\""), std::string::npos);
  EXPECT_NE(unfinished.find("class=\"kind\">roamed</span>"), std::string::npos);
  EXPECT_EQ(unfinished.find("#unfinished,"), std::string::npos);
  recorder.Record({2, 0.2, "2026-12-23T10:00:00.200Z"}, u"<WiFiProvider><Adapter>");
  const std::string summary = recorder.Finish({3, 0, 0, false}, "2026-12-23T10:00:00.300Z", 0.3);
  EXPECT_NE(summary.find("roamed 1"), std::string::npos) << summary;

  std::vector<std::string> types;
  for (const std::string& line : Lines(Read(folder_ / "watch.jsonl"))) {
    const auto object = nlohmann::json::parse(line);
    types.push_back(object["type"]);
    if (object["type"] == "sample") EXPECT_EQ(object["adapter"], "=SUM(1,2) <b>");
    if (object["type"] == "event") {
      EXPECT_EQ(object["kind"], "roamed");
      EXPECT_EQ(object["fromBssid"], "00:00:00:00:00:01");
      EXPECT_EQ(object["toBssid"], "00:00:00:00:00:02");
    }
  }
  EXPECT_EQ(types, (std::vector<std::string>{"watch", "sample", "sample", "event", "unreadableReport", "summary"}));

  const std::string html = Read(folder_ / "watch.html");
  EXPECT_EQ(html.find("=SUM(1,2) <b>"), std::string::npos);
  EXPECT_NE(html.find("=SUM(1,2) &lt;b&gt;"), std::string::npos);
  EXPECT_NE(html.find("class=\"roam-marker\""), std::string::npos);
  EXPECT_NE(html.find("class=\"kind\">roamed</span>"), std::string::npos);
  // Finished, it hides the mark and fits the axis to the 0.1 s recorded
  // (one interval past the last sample) of the planned second.
  EXPECT_NE(html.find("#unfinished,"), std::string::npos);
  EXPECT_NE(html.find("data-seconds=\"0.2\" data-planned=\"1.0\""), std::string::npos);
  EXPECT_TRUE(html.ends_with("</html>\n"));
  EXPECT_FALSE(fs::exists(folder_ / "watch-events.part"));
}

WatchSample Linked(double seconds, std::optional<bool> associated, long long rssi) {
  WatchSample sample;
  sample.when = {0, seconds, "t" + std::to_string(static_cast<int>(seconds))};
  sample.title = u"Adapter 1";
  sample.link.associated = associated;
  sample.link.signal.rssi = rssi;
  return sample;
}

TEST(WatchSummary, TheWorstMomentIsTheLongestTimeOffTheNetworkElseTheWeakestSignal) {
  WatchSummary summary({"t0", u"Test provider", Span(1000), Span(60'000)});
  EXPECT_FALSE(summary.Worst());
  summary.Sample(Linked(1, true, -70));
  summary.Sample(Linked(2, true, -82));
  // A reading taken off the network is no weak signal.
  summary.Sample(Linked(3, false, -95));
  ASSERT_TRUE(summary.Worst());
  EXPECT_EQ(summary.Worst()->when.utc, "t2");
  EXPECT_EQ(summary.Worst()->text, "RSSI -82 dBm");

  WatchEvent back;
  back.kind = "reconnected";
  back.offSince = SampleTime{3, 3, "t3"};
  back.gapSeconds = 2;
  summary.Event(back);
  EXPECT_EQ(summary.Worst()->when.utc, "t3");
  EXPECT_EQ(summary.Worst()->text, "off the network for 2.0 s");
  // A shorter gap still open at the end does not beat it; a longer one does.
  summary.OpenGap({9, 9, "t9"}, {10, 10, "t10"}, u"Adapter 1");
  EXPECT_EQ(summary.Worst()->when.utc, "t3");
  summary.OpenGap({20, 20, "t20"}, {30, 30, "t30"}, u"Adapter 1");
  EXPECT_EQ(summary.Worst()->text, "off the network for 10.0 s, still off at the end");
}

}  // namespace
}  // namespace ulhost::watch
