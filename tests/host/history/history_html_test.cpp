// history.html: a long window drawn one stroke a pixel column from the
// column's minimum to its maximum, so that one sample's dip still shows;
// texts from the recording stay texts.
#include "host/history/history_html.h"

#include <gtest/gtest.h>

#include "host/history/history_reader.h"
#include "tests/host/history/history_folder.h"

namespace ulhost::history {
namespace {

TEST(HistoryHtml, OneSamplesDipInALongWindowStillShows) {
  HistoryFolder folder("html-dip");
  // Three days every 10 s at -50 dBm, one sample at -95 dBm in the middle.
  const WallMs start = At(0);
  for (int hour = 0; hour < 72; ++hour) {
    std::string lines = HeaderJson(start + hour * kHourMs, 10'000);
    for (int tick = 0; tick < 360; ++tick) {
      const WallMs time = start + hour * kHourMs + tick * 10'000LL;
      lines += SampleJson(time, true, hour == 36 && tick == 180 ? -95 : -50);
    }
    folder.Append(start + hour * kHourMs, lines);
  }
  const History history = ReadHistory(folder.path(), start, start + 72 * kHourMs);
  const std::string page = HistoryHtml(history, {});
  const std::size_t path = page.find("<path class=\"rssi\" d=\"");
  ASSERT_NE(path, std::string::npos);
  const std::string strokes = page.substr(path, page.find("\"/>", path) - path);
  // On the -100 to -30 dBm scale, 220 px from y 30: -50 dBm at 92.9, -95 dBm at 234.3; each stroke reaches a
  // pixel past its ends.
  EXPECT_NE(strokes.find("V235.3"), std::string::npos) << "the dip is lost";
  std::size_t columns = 0;
  for (std::size_t at = strokes.find('M'); at != std::string::npos; at = strokes.find('M', at + 1)) ++columns;
  EXPECT_EQ(columns, static_cast<std::size_t>(kHistoryColumns));
}

TEST(HistoryHtml, TextsFromTheRecordingStayTexts) {
  HistoryFolder folder("html-escaped");
  folder.Append(At(8), HeaderJson(At(8), 10'000) + SampleJson(At(8, 0, 0), true, -60, "<b>", 11, "<script>x</script>") +
                           SampleJson(At(8, 0, 10), false, -60, "", 11, "<script>x</script>"));
  const std::string page = HistoryHtml(ReadHistory(folder.path(), At(0), At(23)), {});
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("class=\"down\""), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

}  // namespace
}  // namespace ulhost::history
