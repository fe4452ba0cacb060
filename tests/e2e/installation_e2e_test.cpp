// The installation sections against Wine's own Windows Installer, with real
// packages installed into the test prefix for the length of one case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/win32_handles.h"
#include "tests/e2e/e2e_support.h"

namespace wifi::e2e {
namespace {

// Installs real packages through msiexec, lists their codes in the registry, asks the provider for
// a report and compares what comes back. The packages must be in place before the report is
// requested, and they are removed when the case ends. One case walks the raw text with
// SectionReader, so tags, order and empty sections are checked exactly, and passes each product's
// elements to ExpectProduct. The other parses the report and follows one very long name. Both
// depend on machine-wide state, the registry key and the installed products, so they must not run
// side by side.
constexpr const wchar_t* kWirelessKey = L"SOFTWARE\\Zelqo\\Wireless";
constexpr const wchar_t* kInstallInfoOn =
    L"<Capabilities><Capability><Name>INSTALINFO</Name><Value>1</Value></Capability></Capabilities>";

// The codes fixed in tests/e2e/wix/.
constexpr const wchar_t* kSampleProduct = L"{7B55C986-4629-4D99-A374-DB8E4E0AF4E1}";
constexpr const wchar_t* kSampleUpgrade = L"{68F4127D-70DD-4F41-94C7-8F57AEE3E888}";
constexpr const wchar_t* kPlainProduct = L"{F57F215F-280C-4DEA-96F0-B16425107AB7}";
constexpr const wchar_t* kLongNameProduct = L"{3C1A8E52-9B7D-4F06-A2E4-5D8C71B0F9A3}";
// Codes that no package in the prefix carries.
constexpr const wchar_t* kUnusedUpgrade = L"{47E28766-0F5F-4D09-9152-2074EA16B3C6}";
constexpr const wchar_t* kUnknownProduct = L"{00000000-1111-2222-3333-444444444444}";

// Runs the system's msiexec quietly and gives its exit code.
DWORD RunMsiexec(const std::wstring& arguments) {
  // GetSystemDirectoryW returns the length without the terminating null, so the string takes
  // exactly that many characters. The folder comes without a trailing backslash, hence the one
  // added here.
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring application = std::wstring(system, length) + L"\\msiexec.exe";
  // The program name comes first because a command line's first word is argv[0]. The quiet switch
  // is added here so that no caller can forget it and leave a run waiting on a dialog.
  std::wstring commandLine = L"msiexec.exe " + arguments + L" /qn";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Zero means that the process started. A failed start returns its error code in place of an exit
  // code, so a caller that compares with 0 sees both kinds of failure alike.
  if (const DWORD error =
          CreateProcessThroughWine(application.c_str(), commandLine, false, nullptr, startup, process)) {
    return error;
  }
  const platform::win32::UniqueKernelHandle processHandle(process.hProcess);
  const platform::win32::UniqueKernelHandle threadHandle(process.hThread);
  // Without the wait, GetExitCodeProcess could answer STILL_ACTIVE (259), and the next msiexec run
  // could meet an installer that is still busy.
  WaitForSingleObject(processHandle.get(), INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(processHandle.get(), &exitCode);
  return exitCode;
}

// A package installed for the machine until destruction.
class InstalledPackage {
 public:
  InstalledPackage(const wchar_t* msiName, std::wstring productCode) : productCode_(std::move(productCode)) {
    // The result is not checked: when nothing was left over, the product is not installed and
    // msiexec answers with an error.
    RunMsiexec(L"/x " + productCode_);  // leftovers of an interrupted run
    const std::wstring package = BinaryPath(L"tests\\e2e\\wix") + L"\\" + msiName;
    // The inner quotes keep a path with spaces as one argument, and ALLUSERS=1 asks for a
    // per-machine installation. A failure is recorded without stopping, since the ASSERT_ macros
    // return from the function and cannot be used in a constructor.
    EXPECT_EQ(RunMsiexec(L"/i \"" + package + L"\" ALLUSERS=1"), 0u) << Narrow(package);
  }
  // A copy would uninstall the same product a second time, and that run would fail the
  // destructor's check.
  InstalledPackage(const InstalledPackage&) = delete;
  InstalledPackage& operator=(const InstalledPackage&) = delete;
  ~InstalledPackage() { EXPECT_EQ(RunMsiexec(L"/x " + productCode_), 0u) << Narrow(productCode_); }

 private:
  std::wstring productCode_;
};

// The element names of one product, in the report's order.
const std::vector<std::wstring> kPropertyElements = {
    L"ProductName",   L"InstallDate", L"InstalledProductName", L"InstallLocation",
    L"InstallSource", L"Publisher",   L"VersionMinor",         L"VersionMajor",
    L"VersionString", L"ProductID",   L"RegisteredCompany",    L"RegisteredOwner",
    L"InstanceType",  L"Language",    L"ProductName",          L"AssignmentType",
    L"PackageCode",   L"Version",     L"PackageName"};

using Elements = std::vector<std::pair<std::wstring, std::wstring>>;

// Walks the installation section piece by piece, so that every byte between
// the pieces is accounted for.
class SectionReader {
 public:
  // Keeps a reference to the text, so the string must outlive the reader and a temporary must not
  // be passed. The start may be npos, as after a failed find: Literal then returns false and
  // Product returns no elements.
  SectionReader(const std::wstring& text, std::size_t at) : text_(text), at_(at) {}

  // Moves on only after a match. On a mismatch the position stays, so Rest shows the text from
  // where the walk went wrong. The bounds test comes first because compare throws when the
  // position lies beyond the end.
  bool Literal(const std::wstring& expected) {
    if (at_ > text_.size() || text_.compare(at_, expected.size(), expected) != 0) return false;
    at_ += expected.size();
    return true;
  }
  // The flat run of "<name>value</name>" elements of one product.
  Elements Product() {
    Elements elements;
    // Stops at a closing tag, which belongs to the parent, at a character that opens no element,
    // and after 19 elements, the length of kPropertyElements.
    while (elements.size() < kPropertyElements.size() && at_ < text_.size() && text_.compare(at_, 2, L"</") != 0 &&
           text_[at_] == L'<') {
      const std::size_t nameEnd = text_.find(L'>', at_);
      if (nameEnd == std::wstring::npos) break;
      const std::wstring name = text_.substr(at_ + 1, nameEnd - at_ - 1);
      const std::wstring endTag = L"</" + name + L">";
      // For <Language>1033</Language> at position 0, nameEnd is 9 and valueEnd is 14, so the value
      // is the 4 characters from 10 and the position moves to 14 + 11 = 25. With an empty value,
      // valueEnd is nameEnd + 1 and the length is 0.
      const std::size_t valueEnd = text_.find(endTag, nameEnd);
      // A missing end tag ends the run without moving, so the caller's next Literal starts at the
      // broken element.
      if (valueEnd == std::wstring::npos) break;
      elements.emplace_back(name, text_.substr(nameEnd + 1, valueEnd - nameEnd - 1));
      at_ = valueEnd + endTag.size();
    }
    return elements;
  }
  // The clamp keeps substr from throwing when the reader started at npos.
  std::string Rest() const { return Narrow(text_.substr(std::min(at_, text_.size()))); }

 private:
  const std::wstring& text_;
  std::size_t at_;
};

// The values a package fixes for itself; what else Wine answers (dates,
// package codes, assignment) is checked only for its place.
struct Expected {
  std::wstring name, publisher, versionString, versionMajor, versionMinor, version, packageName;
};

// Compares the whole list of names first, so a missing, extra or misplaced element ends the check
// before any value is read. ASSERT_EQ returns from this helper alone; the calling test carries on
// with its next step.
void ExpectProduct(const Elements& product, const Expected& expected, const std::vector<std::wstring>& installDays) {
  std::vector<std::wstring> names;
  for (const auto& element : product) names.push_back(element.first);
  ASSERT_EQ(names, kPropertyElements);
  const std::pair<const wchar_t*, std::wstring> fixed[] = {{L"ProductName", expected.name},
                                                           {L"InstalledProductName", expected.name},
                                                           {L"InstallSource", BinaryPath(L"tests\\e2e\\wix") + L"\\"},
                                                           {L"Publisher", expected.publisher},
                                                           {L"VersionMinor", expected.versionMinor},
                                                           {L"VersionMajor", expected.versionMajor},
                                                           {L"VersionString", expected.versionString},
                                                           {L"Language", L"1033"},
                                                           {L"Version", expected.version},
                                                           {L"PackageName", expected.packageName}};
  for (const auto& [name, value] : product) {
    // Matching goes by name and not by position, so both ProductName elements are held to the same
    // value. A name without an entry here, such as InstallLocation, passes with any value unless a
    // check below covers it.
    for (const auto& [fixedName, fixedValue] : fixed) {
      if (name == fixedName) EXPECT_EQ(Narrow(value), Narrow(fixedValue)) << Narrow(name);
    }
    if (name == L"InstallDate") {
      EXPECT_NE(std::find(installDays.begin(), installDays.end(), value), installDays.end()) << Narrow(value);
    }
    if (name == L"PackageCode") {
      // A code in braces has 38 characters: 32 hexadecimal digits, 4 hyphens and 2 braces. The
      // digits themselves are not checked.
      EXPECT_TRUE(value.size() == 38 && value.front() == L'{' && value.back() == L'}') << Narrow(value);
    }
  }
}

std::wstring Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t date[16];
  // Month and day are padded to two digits, which gives the eight-digit form that InstallDate is
  // compared with.
  swprintf(date, 16, L"%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return date;
}

class InstallationE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // Codes left by an interrupted run would otherwise enter the report. When the key does not
    // exist the call fails, and that is ignored.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kWirelessKey);
    UseSimulator(Simulator::None);
    UseScenario(L"");
  }
};

TEST_F(InstallationE2E, ReportCarriesWhatTheInstallerKnows) {
  // Taken before the first installation. With the day read after the second one, it covers a run
  // that crosses midnight.
  const std::wstring dayBefore = Today();
  // The packages are declared before the key and the provider, so they are uninstalled after both
  // of those are gone.
  InstalledPackage sample(L"sample_product.msi", kSampleProduct);
  InstalledPackage plain(L"plain_product.msi", kPlainProduct);
  const std::vector<std::wstring> installDays = {dayBefore, Today()};
  ScopedKey wireless(HKEY_LOCAL_MACHINE, kWirelessKey);
  // A code with an installed product, a text that is no code, and a well-formed code without
  // products. The expected text goes straight from the first to the third, so the malformed entry
  // must leave no trace.
  wireless.SetMultiString(L"UpgradeCodes", {kSampleUpgrade, L"not a code", kUnusedUpgrade});
  std::wstring plainLowerCase = kPlainProduct;
  CharLowerW(plainLowerCase.data());
  // The same product in two spellings must be reported twice: neither duplicates nor letter case
  // are merged.
  wireless.SetMultiString(L"ProductCodes", {kPlainProduct, plainLowerCase, kUnknownProduct});

  ProviderDll dll;
  ASSERT_EQ(dll.SetCapabilities(kInstallInfoOn, nullptr), 0u);
  const std::wstring report = dll.Report();
  // The installer packs a version as major * 16777216 + minor * 65536 + build. For 2.5.7 that is
  // 33554432 + 327680 + 7 = 33882119, and for 1.0.3 it is 16777216 + 3 = 16777219.
  const Expected sampleValues{L"Zelqo Wireless Sample", L"Zelqo Sample Publisher", L"2.5.7", L"2", L"5", L"33882119",
                              L"sample_product.msi"};
  // The report holds the name escaped; read back, it is the name again.
  const Expected plainValues{L"Zelqo Drivers &amp; Tools &lt;Plain&gt;",
                             L"Zelqo Plain Publisher",
                             L"1.0.3",
                             L"1",
                             L"0",
                             L"16777219",
                             L"plain_product.msi"};
  std::wstring unknownProduct;
  // A product the installer does not know still gets all 19 elements in the same order, each with
  // an empty value.
  for (const auto& name : kPropertyElements) unknownProduct += L"<" + name + L"></" + name + L">";

  SectionReader section(report, report.find(L"<UpgradeCode>"));
  ASSERT_TRUE(section.Literal(std::wstring(L"<UpgradeCode><Code>") + kSampleUpgrade + L"</Code><RelatedProducts>"))
      << Narrow(report);
  ExpectProduct(section.Product(), sampleValues, installDays);
  ASSERT_TRUE(section.Literal(std::wstring(L"</RelatedProducts></UpgradeCode><UpgradeCode><Code>") + kUnusedUpgrade +
                              L"</Code><RelatedProducts></RelatedProducts></UpgradeCode><ProductCode>"))
      << section.Rest();
  ExpectProduct(section.Product(), plainValues, installDays);
  ASSERT_TRUE(section.Literal(L"</ProductCode><ProductCode>")) << section.Rest();
  ExpectProduct(section.Product(), plainValues, installDays);
  EXPECT_TRUE(section.Literal(L"</ProductCode><ProductCode>" + unknownProduct + L"</ProductCode><NoAdapter/>"))
      << section.Rest();
  const ulhost::XmlElement root = ParseXml(ReportDocument(report));
  const auto products = root.Children(u"ProductCode");
  ASSERT_EQ(products.size(), 3u);
  EXPECT_EQ(products[0]->ChildText(u"ProductName"), u"Zelqo Drivers & Tools <Plain>");
}

// A name longer than the first property buffer is written whole wherever
// the installer gives it.
TEST_F(InstallationE2E, PropertyLongerThanTheBufferIsWrittenWhole) {
  InstalledPackage product(L"long_name_product.msi", kLongNameProduct);
  ScopedKey wireless(HKEY_LOCAL_MACHINE, kWirelessKey);
  wireless.SetMultiString(L"ProductCodes", {kLongNameProduct});
  std::wstring name = L"Zelqo Wireless";
  // The first 14 characters and 32 parts of 18 each, such as " Long Name Part 01", make 590. The
  // assertion below guards the premise of the case if the name is ever shortened.
  for (int part = 1; part <= 32; ++part)
    name += (part < 10 ? L" Long Name Part 0" : L" Long Name Part ") + std::to_wstring(part);
  ASSERT_GT(name.size(), 512u);

  ProviderDll dll;
  ASSERT_EQ(dll.SetCapabilities(kInstallInfoOn, nullptr), 0u);
  const ulhost::XmlElement root = ParseXml(ReportDocument(dll.Report()));
  const ulhost::XmlElement* code = root.Child(u"ProductCode");
  ASSERT_NE(code, nullptr);
  // A wchar_t is one UTF-16 unit on Windows, so copying unit by unit loses nothing.
  const std::u16string expected(name.begin(), name.end());
  std::vector<std::u16string> names;
  for (const ulhost::XmlElement* element : code->Children(u"ProductName")) names.push_back(element->text);
  // ProductName stands twice in a product's elements, and both must hold the whole name.
  EXPECT_EQ(names, std::vector<std::u16string>(2, expected));
  EXPECT_EQ(code->ChildText(u"InstalledProductName"), expected);
  EXPECT_EQ(code->ChildText(u"Publisher"), u"Zelqo Long Publisher");
}

}  // namespace
}  // namespace wifi::e2e
