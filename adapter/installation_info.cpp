#include "adapter/installation_info.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "adapter/installer_api.h"
#include "report/report_stream.h"

namespace wifi {

namespace {

struct PropertyRow {
  std::u16string_view element;
  const char16_t* property;
};

// The report's fixed order, which its readers rely on; "ProductName" stands
// in it twice.
constexpr PropertyRow kPropertyRows[] = {
    {u"ProductName", u"ProductName"},
    {u"InstallDate", u"InstallDate"},
    {u"InstalledProductName", u"InstalledProductName"},
    {u"InstallLocation", u"InstallLocation"},
    {u"InstallSource", u"InstallSource"},
    {u"Publisher", u"Publisher"},
    {u"VersionMinor", u"VersionMinor"},
    {u"VersionMajor", u"VersionMajor"},
    {u"VersionString", u"VersionString"},
    {u"ProductID", u"ProductID"},
    {u"RegisteredCompany", u"RegCompany"},
    {u"RegisteredOwner", u"RegOwner"},
    {u"InstanceType", u"InstanceType"},
    {u"Language", u"Language"},
    {u"ProductName", u"ProductName"},
    {u"AssignmentType", u"AssignmentType"},
    {u"PackageCode", u"PackageCode"},
    {u"Version", u"Version"},
    {u"PackageName", u"PackageName"},
};

// The text before the first zero, never past the buffer: the installer's
// answer is not trusted to be terminated.
std::u16string_view TextOf(std::u16string_view buffer) { return buffer.substr(0, buffer.find(u'\0')); }

constexpr std::uint32_t kMoreData = 234;  // ERROR_MORE_DATA

// One property of the product, or nothing when it cannot be read. Each
// query starts with the property buffer's size; a value that does not fit
// is asked for again with room for the length the installer named (a few
// times at most, should the value grow in between).
std::optional<std::u16string_view> ReadProperty(GetProductInfoFunction getProductInfo, const char16_t* productCode,
                                                const char16_t* property, std::u16string& buffer) {
  if (buffer.size() < kPropertyCapacity) buffer.resize(kPropertyCapacity);
  std::uint32_t capacity = kPropertyCapacity;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // The installer shrinks the length to what it wrote, or names what it needs.
    std::uint32_t length = capacity;
    const std::uint32_t result = getProductInfo(productCode, property, buffer.data(), &length);
    if (result == 0) return TextOf(std::u16string_view(buffer.data(), capacity));
    if (result != kMoreData || length < capacity || length == UINT32_MAX) return std::nullopt;
    capacity = length + 1;
    if (buffer.size() < capacity) buffer.resize(capacity);
  }
  return std::nullopt;
}

// Entries longer than a code have no room in the code buffer; they are
// skipped rather than cut into some other code.
bool CopyCode(CodeBuffer& buffer, std::u16string_view code) {
  if (code.size() > kInstallerCodeLength) return false;
  buffer.fill(0);
  code.copy(buffer.data(), code.size());
  return true;
}

}  // namespace

void WriteProductInfo(const platform::LoadedLibrary& installer, const char16_t* productCode, ReportStream& report) {
  auto getProductInfo = platform::FindFunction<GetProductInfoFunction>(installer, kGetProductInfoName);
  if (getProductInfo == nullptr) return;
  std::u16string buffer;
  for (const PropertyRow& row : kPropertyRows) {
    report.StartTag(row.element);
    if (const auto value = ReadProperty(getProductInfo, productCode, row.property, buffer)) report.AppendText(*value);
    report.EndTag(row.element);
  }
}

void WriteUpgradeCodes(const platform::LoadedLibrary& installer, const std::vector<std::u16string>& upgradeCodes,
                       ReportStream& report) {
  auto enumRelatedProducts = platform::FindFunction<EnumRelatedProductsFunction>(installer, kEnumRelatedProductsName);
  if (enumRelatedProducts == nullptr) return;
  for (const std::u16string& code : upgradeCodes) {
    CodeBuffer upgradeCode;
    if (!CopyCode(upgradeCode, code)) continue;
    report.StartTag(u"UpgradeCode");
    report.Element(u"Code", TextOf(std::u16string_view(upgradeCode.data(), upgradeCode.size())));
    report.StartTag(u"RelatedProducts");
    CodeBuffer productCode{};
    for (std::uint32_t index = 0; enumRelatedProducts(upgradeCode.data(), 0, index, productCode.data()) == 0; ++index) {
      productCode.back() = 0;  // the product code is passed on, so it must end
      WriteProductInfo(installer, productCode.data(), report);
    }
    report.EndTag(u"RelatedProducts");
    report.EndTag(u"UpgradeCode");
  }
}

void WriteProductCodes(const platform::LoadedLibrary& installer, const std::vector<std::u16string>& productCodes,
                       ReportStream& report) {
  for (const std::u16string& code : productCodes) {
    CodeBuffer productCode;
    if (!CopyCode(productCode, code)) continue;
    report.StartTag(u"ProductCode");
    // Without the installer the element stays empty: WriteProductInfo finds
    // no function to ask.
    WriteProductInfo(installer, productCode.data(), report);
    report.EndTag(u"ProductCode");
  }
}

}  // namespace wifi
