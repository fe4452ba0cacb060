#include "adapter/installation_info.h"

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
template <std::size_t N>
std::u16string_view TextOf(const std::array<char16_t, N>& buffer) {
  std::u16string_view text(buffer.data(), N);
  return text.substr(0, text.find(u'\0'));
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
  PropertyBuffer value{};
  for (const PropertyRow& row : kPropertyRows) {
    report.StartTag(row.element);
    // The installer shrinks the length to what it wrote.
    std::uint32_t length = kPropertyCapacity;
    if (getProductInfo(productCode, row.property, value.data(), &length) == 0) {
      report.AppendText(TextOf(value));
    }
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
    report.Element(u"Code", TextOf(upgradeCode));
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
