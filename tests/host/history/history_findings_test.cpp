// The history's findings as a table: each recording, written as one letter
// a minute, and the findings it gives with the figures they must show.
#include "host/history/history_findings.h"

#include <gtest/gtest.h>

#include "host/history/history_reader.h"
#include "tests/host/history/history_folder.h"

namespace ulhost::history {
namespace {

// One letter a minute: 'A' and 'B' on the two access points at -60 dBm,
// 'w' on A at -80, 'v' on A at -90, '-' off the network, ' ' no sample.
struct Piece {
  // Counted in UTC from the test's day 0: day 1, hour 8 is hour 32 for At(). Each piece starts
  // anew, so the time between two pieces is unrecorded. With "AAAA" from 09:00 and the next piece
  // at 11:00, the last sample is at 09:03 and the gap is 117 minutes.
  int day, hour, minute;
  const char* minutes;
};

struct FindingCase {
  const char* name;
  std::vector<Piece> recording;
  // Goes into the header and moves only the local time. With 60, drops at 08:13, 08:32 and 08:06
  // UTC all fall between 09:00 and 10:00 local time and count as recurring.
  int utcOffsetMinutes;
  // Each finding's rule and a part of its evidence, in the order given.
  std::vector<std::pair<const char*, const char*>> findings;
  // Runs parallel to the findings and must have as many entries, since the test reads both with
  // the same index.
  std::vector<Severity> severities;
};

// Turns the letters into a recording: one header for each piece, then one line for each letter
// that stands for a sample.
void Write(const HistoryFolder& folder, const std::vector<Piece>& recording, int offset) {
  for (const Piece& piece : recording) {
    const WallMs start = At(piece.day * 24 + piece.hour, piece.minute);
    // The interval of 60'000 ms in the header matches the one-minute step of the samples below.
    folder.Append(HourStart(start), HeaderJson(start, 60'000, offset));
    for (std::size_t i = 0; piece.minutes[i] != '\0'; ++i) {
      const WallMs time = start + static_cast<WallMs>(i) * 60'000;
      std::string line;
      switch (piece.minutes[i]) {
        case 'A':
          line = SampleJson(time, true, -60, "00:1B:2F:6A:10:C2", 11);
          break;
        case 'B':
          line = SampleJson(time, true, -60, "00:1B:2F:6A:10:C7", 44);
          break;
        case 'w':
          line = SampleJson(time, true, -80, "00:1B:2F:6A:10:C2", 11);
          break;
        case 'v':
          line = SampleJson(time, true, -90, "00:1B:2F:6A:10:C2", 11);
          break;
        case '-':
          // Off the network there is no access point, so the address is empty and the channel 0.
          line = SampleJson(time, false, -95, "", 0);
          break;
        default:
          // Goes on with the next letter and so skips the Append below; a break would leave the
          // switch and write an empty line for a minute that should have no sample.
          continue;
      }
      // Filed under the sample's own hour and not the piece's, so a piece may run over the end of
      // an hour.
      folder.Append(HourStart(time), line);
    }
  }
}

TEST(HistoryFindings, EachRecordingGivesItsFindings) {
  // Times in the evidence follow from counting letters, with a sample lasting until the next one
  // and the last one lasting no time. In the case of two drops, 18 letters are on the network,
  // which gives 17.0 minutes; four "w" and one "v" are 5 of 17, or 29.4 %, and the "v" alone is
  // 5.9 %. In the roaming case, nine pairs of letters make eight changes. Editing a recording
  // therefore means working out its figures again.
  const FindingCase cases[] = {
      {"a steady link gives nothing", {{0, 9, 0, "AAAAAAAAAAAAAAAAAAAA"}}, 0, {}, {}},
      {"two drops, each after a weak signal on channel 11",
       {{0, 9, 0, "AAAwww--AAAAAAwv------AAAA"}},
       0,
       {{"history-disconnects",
         "2 disconnects between 2026-12-25 09:00 UTC and 2026-12-25 09:25 UTC; longest 6.0 min, 8.0 min off in all; "
         "each at -80 dBm or worse before it (weakest -90 dBm); on channel 11 (2); from 00:1B:2F:6A:10:C2 (2); "
         "2026-12-25 09:06 UTC off 2.0 min from 00:1B:2F:6A:10:C2 at -80 dBm"},
        {"history-weak-signal",
         "29.4 % of the time on the network below -75 dBm, 5.9 % below -85 dBm, of 17.0 min recorded"}},
       {Severity::Warning, Severity::Warning}},
      {"drops at the same local hour on three days recur",
       {{0, 8, 10, "AAA-AA"}, {1, 8, 30, "AA--AA"}, {2, 8, 5, "A-AAAA"}, {2, 15, 0, "AA-AA"}},
       60,
       {{"history-disconnects", "4 disconnects between 2026-12-25 08:10 UTC and 2026-12-27 15:04 UTC"},
        {"history-recurring-time", "3 of 4 disconnects between 09:00 and 10:00 local time (UTC+01:00)"},
        {"history-gaps", "3 gaps"}},
       {Severity::Serious, Severity::Warning, Severity::Warning}},
      {"drops within one hour of one day do not recur",
       {{0, 9, 0, "A-A-A-A"}},
       0,
       {{"history-disconnects", "3 disconnects between 2026-12-25 09:00 UTC and 2026-12-25 09:06 UTC; longest 60 s"}},
       {Severity::Serious}},
      {"a long drop is serious on its own, and one still off at the end counts",
       {{0, 9, 0, "AAAA------------"}},
       0,
       {{"history-disconnects",
         "1 disconnect between 2026-12-25 09:00 UTC and 2026-12-25 09:15 UTC; longest 11.0 min"
         ", 11.0 min off in all; at -60 dBm before it"}},
       {Severity::Serious}},
      {"mostly very weak",
       {{0, 9, 0, "vvvvvvwwwwAAAAAAAAAA"}},
       0,
       {{"history-weak-signal", "52.6 % of the time on the network below -75 dBm, 31.6 % below -85 dBm"}},
       {Severity::Serious}},
      {"roaming back and forth within the hour",
       {{0, 9, 0, "AABBAABBAABBAABBAA"}},
       0,
       {{"history-frequent-roaming", "8 roams between 2026-12-25 09:00 UTC and 2026-12-25 09:17 UTC"}},
       {Severity::Warning}},
      {"a drop across a gap in the recording is no disconnect",
       {{0, 9, 0, "AAAA"}, {0, 11, 0, "--AA"}},
       0,
       {{"history-gaps",
         "1 gap between 2026-12-25 09:00 UTC and 2026-12-25 11:03 UTC: 117.0 min not recording; the longest 117.0 min from 2026-12-25 09:03 UTC (not_recording)"}},
       {Severity::Warning}},
  };
  for (const FindingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case: the cases use the same hours, and samples left from one would mix
    // with the next.
    HistoryFolder folder("findings");
    Write(folder, c.recording, c.utcOffsetMinutes);
    // The window of five days reaches past day 2, the last one used in the table, so no recording
    // is cut off.
    const std::vector<Finding> findings = FindHistoryFindings(ReadHistory(folder.path(), At(0), At(24 * 5)));
    // Stops the case on a different count, because the loop below indexes the expected lists by
    // the findings' positions.
    ASSERT_EQ(findings.size(), c.findings.size());
    for (std::size_t i = 0; i < findings.size(); ++i) {
      EXPECT_EQ(findings[i].rule, c.findings[i].first);
      EXPECT_NE(findings[i].evidence.find(c.findings[i].second), std::string::npos) << findings[i].evidence;
      EXPECT_EQ(findings[i].severity, c.severities[i]) << findings[i].rule;
    }
  }
}

TEST(HistoryFindings, NoRecordingGivesNoFindings) {
  HistoryFolder folder("no-findings");
  // Reads three days from a folder to which nothing was written: time without any recording is not
  // reported as a gap.
  EXPECT_TRUE(FindHistoryFindings(ReadHistory(folder.path(), At(0), At(72))).empty());
}

}  // namespace
}  // namespace ulhost::history
