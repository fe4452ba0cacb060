// The report driver's walk over the adapter list: one "Adapter" element per
// record it may report, each written for the record it is at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter/adapter_report.h"
#include "provider/wifi_provider.h"
#include "report/report_stream.h"
#include "tests/adapter/adapter_fixture.h"
#include "tests/doubles/provider_peer.h"

namespace wifi::testing {
namespace {

class AdapterWalkTest : public AdapterTest {
 protected:
  // The adapter report of a provider made over the list as it stands, with
  // GCI and GAI on; `provider` is left for the checks.
  std::string Report() {
    library().Install(fake.libraries);
    provider.emplace(fake.port);
    Peer(*provider).capabilityValues[u"GCI"] = u"1";
    Peer(*provider).capabilityValues[u"GAI"] = u"1";
    ReportStream report;
    Peer(*provider).WriteAdapterReport(report);
    return Narrow(report.text());
  }

  std::optional<CWiFiProvider> provider;
};

TEST_F(AdapterWalkTest, WalksTheListUpToItsCountAndAtMostTwentyRecords) {
  const struct {
    std::int32_t count;
    std::size_t adapters;
  } cases[] = {{0, 0}, {-1, 0}, {-2147483647 - 1, 0}, {1, 1}, {2, 2}, {20, 20}, {21, 20}, {2147483647, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    fakeAdapterLibrary() = {};
    std::vector<std::vector<std::uint8_t>> records;
    for (std::uint32_t id = 1; id <= 20; ++id) records.push_back(SampleAdapter(id));
    library().adapterList = AdapterListOf(c.count, records);
    const std::string report = Report();

    std::vector<std::uint32_t> ids;
    for (const FakeCall& call : library().calls) {
      if (call.function == "GetHwRadioState") ids.push_back(call.adapterId);
    }
    std::vector<std::uint32_t> expected;
    for (std::uint32_t id = 1; id <= c.adapters; ++id) expected.push_back(id);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(Occurrences(report, "<Adapter>"), c.adapters);
    if (c.adapters > 0) {
      EXPECT_EQ(Peer(*provider).currentAdapter,
                Peer(*provider).adapterList->data() + 4 + (c.adapters - 1) * kAdapterRecordSize);
    } else {
      EXPECT_EQ(report, "");
      EXPECT_EQ(Peer(*provider).currentAdapter, nullptr);
    }
  }
}

// The sections ask the provider's own capability lookup, which adds every
// code it is asked for.
TEST_F(AdapterWalkTest, EverySectionCodeIsLookedUpInTheProvidersValues) {
  Report();
  for (const std::u16string_view code : AdapterSectionCodes()) {
    EXPECT_EQ(Peer(*provider).capabilityValues.count(std::u16string(code)), 1u) << Narrow(code);
  }
  EXPECT_EQ(Peer(*provider).capabilityValues.size(), AdapterSectionCodes().size());
}

// A list that claims more records than lie in readable memory: a record
// that does not lie wholly in it is not reported, nor any after it.
TEST_F(AdapterWalkTest, OnlyRecordsInReadableMemoryAreReported) {
  const struct {
    std::size_t readable;
    std::size_t adapters;
    std::vector<std::u16string> errors;  // the count unreadable: nothing to say it was cut
  } cases[] = {{4 + 2 * kAdapterRecordSize, 2, {u"Adapter list truncated: 2 of 5 adapters"}},
               {4 + 2 * kAdapterRecordSize - 1, 1, {u"Adapter list truncated: 1 of 5 adapters"}},
               {4, 0, {u"Adapter list truncated: 0 of 5 adapters"}},
               {2, 0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readable);
    fakeAdapterLibrary() = {};
    library().adapterList = AdapterListOf(5, {SampleAdapter(1), SampleAdapter(2), SampleAdapter(3)});
    fake.memory = {};
    fake.memory.AddBlock(library().adapterList.data(), c.readable);
    EXPECT_EQ(Occurrences(Report(), "<Adapter>"), c.adapters);
    EXPECT_EQ(Peer(*provider).errorList, c.errors);
  }
}

}  // namespace
}  // namespace wifi::testing
