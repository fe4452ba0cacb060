/*
 * Writes what two separate readers take from the same text in one common string form, so that a
 * test can compare them with plain equality. The provider-side and host-side functions send their
 * fields through the same View, AddMeta and AddProvider in the same order, so a difference in the
 * strings comes from what was read and not from how it was written. A capabilities text gives one
 * entry for each capability and a provider text at most one entry. A text from which nothing is
 * taken gives an empty string on either side.
 */
#include "tests/host/configuration/both_readers.h"

#include "base/decimal_text.h"
#include "base/fixed_text.h"
#include "capabilities/providers_parser.h"
#include "host/configuration/configuration_reader.h"

namespace ulhost::testing {
namespace {

// One field: its name, then "=" and its text, or "-" when it is absent.
class View {
 public:
  // An absent text gives "Name-|" and an empty one "Name=|", so the two stay apart in a
  // comparison.
  View& Text(std::u16string_view name, const std::optional<std::u16string>& text) {
    out_ += name;
    out_ += text ? u"=" + *text : u"-";
    out_ += u'|';
    return *this;
  }
  // The optional is built explicitly to reach the overload above; passing the view on as it is
  // would call this overload again without end.
  View& Text(std::u16string_view name, std::u16string_view text) {
    return Text(name, std::optional<std::u16string>(text));
  }
  // Flags come through here too: a bool converts to 1 or 0, so a set range shows as "HasRange=1|".
  View& Number(std::u16string_view name, std::int64_t value) {
    return Text(name, std::optional<std::u16string>(wifi::SignedDecimal(value)));
  }
  View& Line() {
    out_ += u'\n';
    return *this;
  }
  std::u16string text() const { return out_; }

 private:
  std::u16string out_;
};

// Min and Max are written even when hasRange is false, so bounds that one reader keeps and the
// other drops still show as a difference.
void AddMeta(View& view, std::int32_t dataType, std::int32_t reference, std::u16string_view refPath,
             std::u16string_view dependentTag, bool hasRange, std::int32_t min, std::int32_t max) {
  view.Number(u"DataType", dataType).Number(u"Reference", reference).Text(u"RefPath", refPath);
  view.Text(u"DependentTag", dependentTag).Number(u"HasRange", hasRange).Number(u"Min", min).Number(u"Max", max);
}

void AddProvider(View& view, std::u16string_view name, std::u16string_view library, std::u16string_view displayName,
                 std::int64_t estimatedReportSize, std::int32_t initialWait) {
  view.Text(u"Name", name).Text(u"DLL", library).Text(u"DisplayName", displayName);
  view.Number(u"EstimatedReportSize", estimatedReportSize).Number(u"InitialWait", initialWait).Line();
}

}  // namespace

std::u16string CapabilitiesAsProviderReads(const std::u16string& text) {
  wifi::CProvidersParser parser;
  parser.Parse(text.c_str());
  View view;
  // Another root, or no list at all, gives the empty string, which is also what the host side
  // gives when its list is empty.
  if (parser.rootKind != wifi::CProvidersParser::kCapabilitiesRoot || !parser.curCapabilities) return view.text();
  for (const wifi::CRCCapability& c : parser.curCapabilities->Items) {
    view.Text(u"Name", c.Name).Text(u"DisplayName", c.DisplayName).Text(u"Value", c.Value);
    view.Text(u"DefaultValue", c.DefaultValue).Text(u"GroupName", c.GroupName);
    view.Number(u"Key", c.Key).Number(u"Visible", c.Visible);
    // A capability without metadata gets none of these fields, so it differs from one whose
    // metadata is all zeros.
    if (const wifi::CRCCapabilityMeta* m = c.GetMeta()) {
      AddMeta(view, m->DataType, m->Reference, wifi::FixedText(m->RefPath), wifi::FixedText(m->DependentTag),
              m->HasRange, m->Min, m->Max);
    }
    view.Line();
  }
  return view.text();
}

std::u16string CapabilitiesAsHostReads(const std::u16string& text) {
  View view;
  for (const ConfiguredCapability& c : ReadCapabilities(text)) {
    view.Text(u"Name", c.name).Text(u"DisplayName", c.displayName).Text(u"Value", c.value);
    view.Text(u"DefaultValue", c.defaultValue).Text(u"GroupName", c.groupName);
    view.Number(u"Key", c.key).Number(u"Visible", c.visible);
    if (const auto& m = c.meta) {
      AddMeta(view, m->dataType, m->reference, m->refPath, m->dependentTag, m->hasRange, m->min, m->max);
    }
    view.Line();
  }
  return view.text();
}

std::u16string ProviderAsProviderReads(const std::u16string& text) {
  wifi::CProvidersParser parser;
  parser.Parse(text.c_str());
  const wifi::CRCProvider* provider = nullptr;
  if (parser.rootKind == wifi::CProvidersParser::kProvidersRoot && parser.curProviders &&
      !parser.curProviders->Items.empty()) {
    // The pointer looks into the parser's own data, so the parser has to stay alive until the
    // fields are written below.
    provider = &parser.curProviders->Items.back();  // inserted at the front: the document's first
  } else if (parser.rootKind == wifi::CProvidersParser::kProviderRoot) {
    provider = parser.curProvider.get();
  }
  View view;
  if (provider != nullptr) {
    AddProvider(view, wifi::FixedText(provider->Name), wifi::FixedText(provider->Dll),
                wifi::FixedText(provider->DisplayName), provider->EstimatedReportSize, provider->InitialWait);
  }
  return view.text();
}

std::u16string ProviderAsHostReads(const std::u16string& text) {
  View view;
  if (const auto provider = ReadProvider(text)) {
    AddProvider(view, provider->name, provider->library, provider->displayName, provider->estimatedReportSize,
                provider->initialWait);
  }
  return view.text();
}

}  // namespace ulhost::testing
