// The installation sections against an installer double that answers from
// tables the tests fill.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "adapter/installation_info.h"
#include "adapter/installer_api.h"
#include "report/report_stream.h"
#include "tests/doubles/fake_port.h"

namespace wifi {
namespace {

using testing::FakePort;
using testing::Narrow;

// These are Windows error codes, returned by the double for the end of an enumeration, a buffer
// that is too small and a property that cannot be read.
constexpr std::uint32_t kNoMoreItems = 259;
constexpr std::uint32_t kMoreData = 234;
constexpr std::uint32_t kUnknownProperty = 1608;

constexpr char16_t kUpgrade[] = u"{11111111-2222-3333-4444-555555555555}";
// The two product codes differ only in the digit before the closing brace, which is the one
// DefaultValue puts into its answers.
constexpr char16_t kFirst[] = u"{AAAAAAAA-0000-0000-0000-000000000001}";
constexpr char16_t kSecond[] = u"{AAAAAAAA-0000-0000-0000-000000000002}";

// What the installer double knows. Unless a test says otherwise, a product
// answers every property with "<last digit of its code>:<property>", so each
// element shows which product and property it came from.
struct Installer {
  std::map<std::u16string, std::vector<std::u16string>> related;  // by upgrade code
  // Keyed by product code, then by property. A nullopt makes the query fail, whereas a property
  // without an entry gets its default value.
  std::map<std::u16string, std::map<std::u16string, std::optional<std::u16string>>> overrides;
  // The buffer length passed with each property query, in call order, so that tests can follow how
  // the caller retries.
  std::vector<std::uint32_t> lengthsOnEntry;
};
// Global because the installer functions are called through plain pointers and have no other way
// to reach a test's data. SetUp() empties it before each test.
Installer installer;

// The character before the closing brace tells the products apart, so Publisher of kFirst becomes
// "1:Publisher". The code must have at least two characters.
std::u16string DefaultValue(std::u16string_view product, std::u16string_view property) {
  return std::u16string(1, product[product.size() - 2]) + u":" + std::u16string(property);
}

// An upgrade code without an entry gets an empty list from operator[], so index 0 is already past
// the end and the enumeration stops at once. The caller's buffer needs room for
// kInstallerCodeLength characters and the terminator.
std::uint32_t FakeEnumRelatedProducts(const char16_t* upgradeCode, std::uint32_t reserved, std::uint32_t index,
                                      char16_t* productCode) {
  EXPECT_EQ(reserved, 0u);
  const auto& products = installer.related[upgradeCode];
  if (index >= products.size()) return kNoMoreItems;
  products[index].copy(productCode, kInstallerCodeLength);
  productCode[kInstallerCodeLength] = 0;
  return 0;
}

// On entry the length counts the whole buffer with the terminator, on return only the characters
// of the value. An override takes the place of the default answer, even when it is a nullopt.
std::uint32_t FakeGetProductInfo(const char16_t* productCode, const char16_t* property, char16_t* value,
                                 std::uint32_t* length) {
  installer.lengthsOnEntry.push_back(*length);
  std::optional<std::u16string> answer = DefaultValue(productCode, property);
  if (auto product = installer.overrides.find(productCode); product != installer.overrides.end()) {
    if (auto found = product->second.find(property); found != product->second.end()) {
      answer = found->second;
    }
  }
  if (!answer) return kUnknownProperty;
  // Equal sizes are too long as well, because the terminator needs a place: 511 characters fit a
  // buffer of 512, but 512 do not. The length handed back leaves out the terminator, so the caller
  // has to ask again with one more.
  if (answer->size() >= *length) {
    *length = static_cast<std::uint32_t>(answer->size());
    return kMoreData;
  }
  answer->copy(value, answer->size());
  value[answer->size()] = 0;
  *length = static_cast<std::uint32_t>(answer->size());
  return 0;
}

// The nineteen elements of one product as the report must carry them.
std::u16string ProductInfo(std::u16string_view product, const std::map<std::u16string, std::u16string>& values = {}) {
  // The order is part of what is checked. ProductName stands first and again fifteenth, and the
  // elements RegisteredCompany and RegisteredOwner are named differently from their properties
  // RegCompany and RegOwner.
  const std::pair<const char16_t*, const char16_t*> rows[] = {{u"ProductName", u"ProductName"},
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
                                                              {u"PackageName", u"PackageName"}};
  std::u16string text;
  for (const auto& [element, property] : rows) {
    // Values are looked up by property name, not by element name, and go into the text unescaped,
    // so a test should give values that need no escaping.
    auto given = values.find(property);
    const std::u16string value = given != values.end() ? given->second : DefaultValue(product, property);
    text += u"<" + std::u16string(element) + u">" + value + u"</" + std::u16string(element) + u">";
  }
  return text;
}

class InstallationInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { installer = {}; }

  // Has to run before an Installation is made, since that is when the library is loaded. With both
  // flags false the module is still entered in the system directory, but has neither function.
  void InstallInstaller(bool withEnum = true, bool withInfo = true) {
    auto& functions = fake.libraries.systemDirectory[u"MSI.dll"].functions;
    if (withEnum) {
      functions[kEnumRelatedProductsName] = reinterpret_cast<platform::ProcAddress>(&FakeEnumRelatedProducts);
    }
    if (withInfo) {
      functions[kGetProductInfoName] = reinterpret_cast<platform::ProcAddress>(&FakeGetProductInfo);
    }
  }

  // What the provider holds for the sections: MSI.dll as it loads it, and
  // the code lists.
  struct Installation {
    // When MSI.dll is not found, installerLibrary keeps its empty default and converts to false.
    explicit Installation(FakePort& fake) {
      if (auto msi = fake.libraries.LoadFromSystemDirectory(u"MSI.dll")) {
        installerLibrary = platform::LoadedLibrary(fake.libraries, *msi);
      }
    }
    platform::LoadedLibrary installerLibrary;
    std::vector<std::u16string> upgradeCodes;
    std::vector<std::u16string> productCodes;
  };

  std::string UpgradeSection(const Installation& provider) {
    ReportStream report;
    WriteUpgradeCodes(provider.installerLibrary, provider.upgradeCodes, report);
    return Narrow(report.text());
  }
  std::string ProductSection(const Installation& provider) {
    ReportStream report;
    WriteProductCodes(provider.installerLibrary, provider.productCodes, report);
    return Narrow(report.text());
  }

  FakePort fake;
};

// The expected text is written out in full here so that it does not depend on ProductInfo().
TEST_F(InstallationInfoTest, ProductPropertiesInTheirOrderAndNames) {
  InstallInstaller();
  Installation provider(fake);
  ReportStream report;
  WriteProductInfo(provider.installerLibrary, kFirst, report);
  EXPECT_EQ(Narrow(report.text()),
            "<ProductName>1:ProductName</ProductName>"
            "<InstallDate>1:InstallDate</InstallDate>"
            "<InstalledProductName>1:InstalledProductName</InstalledProductName>"
            "<InstallLocation>1:InstallLocation</InstallLocation>"
            "<InstallSource>1:InstallSource</InstallSource>"
            "<Publisher>1:Publisher</Publisher>"
            "<VersionMinor>1:VersionMinor</VersionMinor>"
            "<VersionMajor>1:VersionMajor</VersionMajor>"
            "<VersionString>1:VersionString</VersionString>"
            "<ProductID>1:ProductID</ProductID>"
            "<RegisteredCompany>1:RegCompany</RegisteredCompany>"
            "<RegisteredOwner>1:RegOwner</RegisteredOwner>"
            "<InstanceType>1:InstanceType</InstanceType>"
            "<Language>1:Language</Language>"
            "<ProductName>1:ProductName</ProductName>"
            "<AssignmentType>1:AssignmentType</AssignmentType>"
            "<PackageCode>1:PackageCode</PackageCode>"
            "<Version>1:Version</Version>"
            "<PackageName>1:PackageName</PackageName>");
  // Ties the helper to the literal text above, which lets the other tests build their expectations
  // with ProductInfo().
  EXPECT_EQ(Narrow(report.text()), Narrow(ProductInfo(kFirst)));
}

// The upgrade code still gets its element with an empty product list, so a code without products
// is not left out of the report.
TEST_F(InstallationInfoTest, UpgradeCodeWithoutRelatedProduct) {
  InstallInstaller();
  Installation provider(fake);
  provider.upgradeCodes = {kUpgrade};
  EXPECT_EQ(UpgradeSection(provider),
            "<UpgradeCode><Code>{11111111-2222-3333-4444-555555555555}</Code>"
            "<RelatedProducts></RelatedProducts></UpgradeCode>");
}

// The products' elements follow each other with nothing between them. The same upgrade code is
// listed twice and must appear twice, as repeated entries are not merged.
TEST_F(InstallationInfoTest, RelatedProductsFollowOneAnother) {
  InstallInstaller();
  installer.related[kUpgrade] = {kFirst, kSecond};
  Installation provider(fake);
  provider.upgradeCodes = {kUpgrade, kUpgrade};
  const std::string one = "<UpgradeCode><Code>" + Narrow(kUpgrade) + "</Code><RelatedProducts>" +
                          Narrow(ProductInfo(kFirst) + ProductInfo(kSecond)) + "</RelatedProducts></UpgradeCode>";
  EXPECT_EQ(UpgradeSection(provider), one + one);
}

// Only the element whose query fails is empty; the queries after it go on and fill theirs.
TEST_F(InstallationInfoTest, UnreadablePropertyLeavesItsElementEmpty) {
  InstallInstaller();
  installer.overrides[kFirst][u"Publisher"] = std::nullopt;
  Installation provider(fake);
  provider.productCodes = {kFirst};
  const std::string section = ProductSection(provider);
  EXPECT_EQ(section, "<ProductCode>" + Narrow(ProductInfo(kFirst, {{u"Publisher", u""}})) + "</ProductCode>");
  // Checked once more as literal text, so that the result does not rest on the helper alone.
  EXPECT_NE(section.find("<Publisher></Publisher>"), std::string::npos);
}

// A value too long for the buffer is asked for again with room for the
// length the installer names, and each query starts at the buffer's size.
TEST_F(InstallationInfoTest, LongValuesGrowTheBuffer) {
  InstallInstaller();
  // With its terminator this takes exactly 512 places and fits at the first query.
  const std::u16string fits(511, u'f');
  // One character more than fits, the shortest value that has to be asked for again.
  const std::u16string longer(512, u'l');
  const std::u16string longest(2000, u'x');
  installer.overrides[kFirst] = {{u"InstallSource", fits}, {u"Publisher", longest}, {u"VersionMinor", longer}};
  Installation provider(fake);
  provider.productCodes = {kFirst};
  EXPECT_EQ(ProductSection(provider),
            "<ProductCode>" +
                Narrow(ProductInfo(kFirst,
                                   {{u"InstallSource", fits}, {u"Publisher", longest}, {u"VersionMinor", longer}})) +
                "</ProductCode>");
  // One query for each of the nineteen elements, every one starting at 512, even after a longer
  // value has made the buffer grow.
  std::vector<std::uint32_t> lengths(19, 512);
  // Publisher is query 5 and VersionMinor query 6, counted from 0, and a retry follows its first
  // query. The later retry is inserted first so that the position of the earlier one does not
  // shift. The list then reads 512, 2001, 512, 513 from index 5 on and has 21 entries.
  lengths.insert(lengths.begin() + 7, 513);   // VersionMinor again
  lengths.insert(lengths.begin() + 6, 2001);  // Publisher again
  EXPECT_EQ(installer.lengthsOnEntry, lengths);
}

TEST_F(InstallationInfoTest, ProductCodesWithoutInstallerAreEmptyElements) {
  Installation provider(fake);
  // Makes sure that the library really is absent, as the rest of the test would otherwise check
  // another case.
  ASSERT_FALSE(provider.installerLibrary);
  provider.productCodes = {kFirst, kSecond};
  provider.upgradeCodes = {kUpgrade};
  EXPECT_EQ(ProductSection(provider), "<ProductCode></ProductCode><ProductCode></ProductCode>");
}

// The sections differ here: without the enumeration the upgrade section writes nothing, not even
// the code, while the product section keeps an empty element for its entry.
TEST_F(InstallationInfoTest, MissingInstallerFunctionsSilenceTheirParts) {
  InstallInstaller(false, false);
  installer.related[kUpgrade] = {kFirst};
  Installation provider(fake);
  provider.upgradeCodes = {kUpgrade};
  provider.productCodes = {kFirst};
  EXPECT_EQ(UpgradeSection(provider), "");
  EXPECT_EQ(ProductSection(provider), "<ProductCode></ProductCode>");
  EXPECT_TRUE(installer.lengthsOnEntry.empty());
}

// The extra character makes the code 39 characters long instead of 38. A skipped entry leaves no
// element at all, unlike a product code without an installer, and the valid entry after it is
// still written.
TEST_F(InstallationInfoTest, EntriesLongerThanACodeAreSkipped) {
  InstallInstaller();
  const std::u16string longer = std::u16string(kFirst) + u"0";
  // Gives the long code a related product, so that its elements would show in the report if the
  // entry were used.
  installer.related[longer] = {kFirst};
  Installation provider(fake);
  provider.upgradeCodes = {longer, kUpgrade};
  provider.productCodes = {longer};
  EXPECT_EQ(UpgradeSection(provider),
            "<UpgradeCode><Code>" + Narrow(kUpgrade) + "</Code><RelatedProducts></RelatedProducts></UpgradeCode>");
  EXPECT_EQ(ProductSection(provider), "");
}

}  // namespace
}  // namespace wifi
