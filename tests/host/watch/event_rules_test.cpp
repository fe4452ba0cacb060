// The rules table on short runs of one adapter's samples: where each rule
// fires, and where it must stay silent.
#include "host/watch/event_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulhost::watch {
namespace {

// One sample as the test states it; the defaults are a healthy link.
struct Link {
  // The helpers below fill these fields by position, so their order matters: swapping two of the
  // same type, such as retries and roams, would still compile but feed the rules the wrong
  // figures.
  std::optional<bool> associated = true;
  std::u16string bssid = u"AA";
  std::optional<long long> rssi = -60;
  std::optional<long long> retries = 5;
  std::optional<long long> roams = 3;
  std::vector<std::u16string> failing = {};
};

// Keeps a reading of -90 dBm, under both signal thresholds, so the drop cases also prove that a
// sample off the network raises no signal event.
Link Off() { return Link{false, u"", -90}; }
Link At(std::u16string bssid) { return Link{true, std::move(bssid)}; }
// To reach a later field, this helper and the ones after it repeat the defaults before it; change
// a default above and these must follow, or a case would vary two figures at once.
Link Rssi(long long rssi) { return Link{true, u"AA", rssi}; }
Link Retries(long long retries) { return Link{true, u"AA", -60, retries}; }
Link Roams(long long roams) { return Link{true, u"AA", -60, 5, roams}; }
Link Failing(std::vector<std::u16string> sections) { return Link{true, u"AA", -60, 5, 3, std::move(sections)}; }

// The index serves as tick, seconds and time text alike, so samples are one second apart and
// sample 1 reads "t1".
WatchSample Sample(const Link& link, std::size_t index) {
  WatchSample sample;
  sample.when = {index, static_cast<double>(index), "t" + std::to_string(index)};
  sample.title = u"Adapter 1";
  sample.link.associated = link.associated;
  sample.link.signal.rssi = link.rssi;
  sample.link.signal.txRetriesPercent = link.retries;
  sample.link.roamCount = link.roams;
  // An empty optional compares unequal to false, so a link of unknown association still gets a
  // network; only a known drop or an empty BSSID leaves it unset.
  if (link.associated != false && !link.bssid.empty()) sample.link.network = ConnectedNetwork{link.bssid, 6, link.rssi};
  sample.failingSections = link.failing;
  return sample;
}

// The kinds each sample gave, "-" for none, joined by " ".
std::string Kinds(const std::vector<Link>& links, std::vector<WatchEvent>* events = nullptr) {
  std::string out;
  // Carries the rules' state from sample to sample, such as a run of high retries, so each call
  // starts afresh with its own.
  AdapterTrack track;
  std::optional<WatchSample> before;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const WatchSample now = Sample(links[i], i);
    std::string kinds;
    // The first sample has no predecessor and passes null.
    for (WatchEvent& event : DeriveEvents(before ? &*before : nullptr, now, track)) {
      kinds += (kinds.empty() ? "" : "+") + event.kind;
      // The move comes after the kind has been read into the text, since it may leave the event
      // empty.
      if (events) events->push_back(std::move(event));
    }
    out += (out.empty() ? "" : " ") + (kinds.empty() ? std::string("-") : kinds);
    before = now;
  }
  return out;
}

TEST(EventRules, EachRuleFiresWhereItShouldAndNowhereElse) {
  struct Case {
    const char* name;
    std::vector<Link> links;
    const char* kinds;
  };
  // Retries count from 21 up: the third such sample in a row fires, the fourth stays silent, and a
  // 20 or a drop starts the count again. Thus 21, 21, 20, 21, 21, 21 fires only at the sixth.
  const Case cases[] = {
      {"a steady link", {Link{}, Link{}, Link{}}, "- - -"},
      {"drop and return", {Link{}, Off(), Off(), Link{}}, "- disconnected - reconnected"},
      {"off from the start", {Off(), Link{}}, "- reconnected"},
      {"association unknown", {Link{std::nullopt}, Link{}, Link{std::nullopt}}, "- - -"},
      {"new access point", {At(u"AA"), At(u"BB")}, "- roamed"},
      {"roam counter rose", {Roams(3), Roams(4)}, "- roamed"},
      {"roam counter reset", {Roams(4), Roams(0)}, "- -"},
      {"new access point after a drop", {At(u"AA"), Off(), At(u"BB")}, "- disconnected reconnected"},
      {"access point not known", {At(u"AA"), At(u"")}, "- -"},
      {"to -76 dBm", {Rssi(-75), Rssi(-76)}, "- rssi_below_75"},
      {"to -75 dBm", {Rssi(-74), Rssi(-75)}, "- -"},
      {"back to -75 dBm", {Rssi(-76), Rssi(-75)}, "- rssi_recovered_75"},
      {"straight to -90 dBm and back",
       {Rssi(-70), Rssi(-90), Rssi(-70)},
       "- rssi_below_75+rssi_below_85 rssi_recovered_75+rssi_recovered_85"},
      {"weak across a drop", {Rssi(-70), Off(), Rssi(-80)}, "- disconnected reconnected"},
      {"retries high for three samples", {Retries(21), Retries(21), Retries(21), Retries(30)}, "- - tx_retries_high -"},
      {"retries broken off",
       {Retries(21), Retries(21), Retries(20), Retries(21), Retries(21), Retries(21)},
       "- - - - - tx_retries_high"},
      {"retries while off the network",
       {Retries(25), Retries(25), Link{false, u"", -90, 25}, Retries(25)},
       "- - disconnected reconnected"},
      {"a section begins failing",
       {Link{}, Failing({u"SignalParams"}), Failing({u"SignalParams"})},
       "- section_failing -"},
      {"failing from the start",
       {Failing({u"SignalParams"}), Failing({u"SignalParams", u"ScanList"})},
       "- section_failing"},
  };
  for (const Case& c : cases) EXPECT_EQ(Kinds(c.links), c.kinds) << c.name;
}

TEST(EventRules, EventsCarryWhatHappened) {
  std::vector<WatchEvent> events;
  // Sample 1 disconnects, sample 4 reconnects and sample 5 roams; the repeated off samples add
  // nothing, which leaves three events.
  Kinds({At(u"AA"), Off(), Off(), Off(), At(u"AA"), Link{true, u"BB", -52}}, &events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].fromBssid, u"AA");
  EXPECT_EQ(events[0].when.tick, 1u);
  // The gap runs from the first sample off the network to the first on it.
  EXPECT_EQ(events[1].gapSeconds, 3.0);
  // Asserted rather than expected, because the next line dereferences it.
  ASSERT_TRUE(events[1].offSince);
  EXPECT_EQ(events[1].offSince->utc, "t1");
  EXPECT_EQ(events[2].fromBssid, u"AA");
  EXPECT_EQ(events[2].toBssid, u"BB");
  // The -60 is the default reading of the sample before the roam.
  EXPECT_EQ(events[2].rssiBefore, -60);
  EXPECT_EQ(events[2].rssiAfter, -52);
  EXPECT_EQ(events[2].fromChannel, 6);
}

}  // namespace
}  // namespace ulhost::watch
