// A section context over the fake adapter library with one adapter, for the
// tests of the adapter report and its sections.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapter/adapter_context.h"
#include "adapter/adapter_list.h"
#include "adapter/adapter_report.h"
#include "base/decimal_text.h"
#include "report/report_stream.h"
#include "tests/adapter/fake_adapter_library.h"

namespace wifi::testing {

inline constexpr std::uint32_t kAdapterId = 7;

// An adapter record with every identity field set.
inline std::vector<std::uint8_t> SampleAdapter(std::uint32_t id = kAdapterId) {
  return RecordBuilder(kAdapterRecordSize)
      .U32(0, id)
      .Bytes(4, {0x00, 0xA0, 0xC9, 0x01, 0x02, 0x03})
      .Utf16(10, u"Wireless Network Connection")
      .Utf16(138, u"AirLink 5120")
      .Utf16(266, u"{4D36E972-E325-11CE-BFC1-08002BE10318}")
      .Utf16(394, u"SYSTEM\\Class\\0011")
      .Utf16(1418, u"PCI\\VEN_1A2B&DEV_4229")
      .U32(2444, 1)
      .U32(2448, 2)
      .U32(2452, static_cast<std::uint32_t>(-3))
      .U32(2456, 0x7A3F1C2B)
      .U16(2460, 0x4D5E)
      .U16(2462, 0x4F60)
      .Bytes(2464, {0x8A, 0x9B, 0x0C, 0x1D, 0x2E, 0x3F, 0x4A, 0x5B})
      .bytes();
}

// How often `tag` stands in `text`.
inline std::size_t Occurrences(const std::string& text, std::string_view tag) {
  std::size_t count = 0;
  for (auto at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) ++count;
  return count;
}

using SectionWriter = void (*)(const AdapterContext&, ReportStream&);

class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakeAdapterLibrary() = {};
    library().adapterList = AdapterListOf(1, {SampleAdapter()});
  }

  FakeAdapterLibrary& library() { return fakeAdapterLibrary(); }
  FakeAnswer& Answer(const std::string& function) { return library().answers[function]; }

  // The context over the library with `functions`, made at the first use as
  // the provider makes it: the library loaded, its list taken; the current
  // adapter is the list's first record.
  const AdapterContext& Context(const std::vector<std::string>& functions = FakeAdapterLibrary::AllFunctions()) {
    if (!context_) {
      library().Install(fake.libraries, functions);
      auto module = fake.libraries.LoadFromSafeDirectories(u"SolviApi.dll");
      loaded_ = platform::LoadedLibrary(fake.libraries, *module);
      std::vector<std::u16string> errors;
      list_ = TakeAdapterList(loaded_, fake.memory, errors).value_or(std::vector<std::uint8_t>{});
      context_.emplace(AdapterContext{loaded_, fake.memory, {list_.data(), list_.size()}, list_.data() + 4});
      library().calls.clear();
    }
    return *context_;
  }
  // The next Context() loads the library and takes its list afresh.
  void Reload() {
    context_.reset();
    loaded_.reset();
  }

  // What one section writes, in Latin-1.
  std::string Write(SectionWriter section) {
    ReportStream report;
    section(Context(), report);
    return Narrow(report.text());
  }

  // The "Adapter" element of the context's current adapter, in Latin-1.
  std::string AdapterElement() {
    ReportStream report;
    WriteAdapter(Context(), isEnabled, report);
    return Narrow(report.text());
  }

  // The capability values the adapter element consults; as the provider's
  // lookup does, a code looked up is added with an empty value.
  std::map<std::u16string, std::u16string> capabilities;
  const SectionSwitch isEnabled = [this](const std::u16string& code) { return DecimalToInt(capabilities[code]) != 0; };

  FakePort fake;

 private:
  platform::LoadedLibrary loaded_;
  std::vector<std::uint8_t> list_;  // the copy the context reads, as the provider keeps it
  std::optional<AdapterContext> context_;
};

}  // namespace wifi::testing
