// The report's registry section: the editor exports, the class key export
// and the five removable file elements.
#include <gtest/gtest.h>

#include "registry_xml/registry_section.h"

#include <functional>
#include <string>
#include <vector>

#include "registry_xml/registry_xml_exporter.h"
#include "report/report_stream.h"
#include "tests/doubles/fake_port.h"

namespace wifi {
namespace {

using testing::Narrow;
using Errors = std::vector<std::u16string>;

// Runs WriteRegistrySection against a fake port and checks what it leaves behind: the element text
// in the report, the closing errors, the editor runs and the files. A test arranges the fake
// first, lets the section run to its end, then reads the same fake. A new report is made for every
// section, while the fake keeps its files, runs and hooks until the test ends. Tests that plant
// many separate failures therefore give each case its own port.
constexpr std::u16string_view kClassKey =
    u"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
// Relative, as the section names the file in its element. It also serves as the key into the
// fake's file table, which takes a string, hence the conversions from the view.
constexpr std::u16string_view kDrivers = u"TEMP\\RegOutput_Drivers.xml";

// The literals join into one string with nothing between the elements, so a comparison covers
// order and spacing too. Tests that expect one export to fail erase its element from a copy.
constexpr char kElements[] =
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_WirelessCommon.txt</RC_FILE_TAG>"
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Wireless.txt</RC_FILE_TAG>"
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_WindowsUninstall.txt</RC_FILE_TAG>"
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_WiMax.txt</RC_FILE_TAG>"
    "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Drivers.xml</RC_FILE_TAG>";

// Takes the port as a parameter, so a table case can pass one of its own. The errors are assigned,
// not appended: after a second call the caller holds those of the second report alone.
std::string SectionOf(testing::FakePort& fake, Errors& closingErrors) {
  ReportStream report;
  WriteRegistrySection(fake.port, report);
  closingErrors = report.closingErrors();
  return Narrow(report.text());
}

class RegistrySectionTest : public ::testing::Test {
 protected:
  std::string Section() { return SectionOf(fake, closingErrors); }

  // Lives as long as one test, so two calls of Section() add up here: after two full reports there
  // are eight editor runs, not four.
  testing::FakePort fake;
  // What the last section left for the end of its report.
  Errors closingErrors;
};

TEST_F(RegistrySectionTest, EditorExportsInTableOrderThenTheClassKey) {
  // One value in one subkey of the class key gives the class export something to nest. The four
  // editor keys stay absent.
  fake.registry.SetString(std::u16string(kClassKey) + u"\\0000", u"DriverDesc", u"Adapter");
  // Each export runs to its end before the next starts, and the class key is
  // written after all of them.
  std::vector<bool> driversExisted;
  // Called during each editor run, when the state between two exports can still be seen. Checks
  // after the section could not tell which file came first.
  fake.processes.onRun = [&](const testing::RunCommand&) {
    driversExisted.push_back(fake.files.contents.count(std::u16string(kDrivers)) != 0);
  };
  EXPECT_EQ(Section(), kElements);

  std::vector<std::u16string> lines;
  for (const auto& run : fake.processes.runs) {
    // The full path travels apart from the command line, whose first word is the bare program
    // name.
    EXPECT_EQ(run.application, u"C:\\windows\\regedit.exe");
    lines.push_back(run.commandLine);
  }
  // The editor may start elsewhere: it gets the absolute path, quoted.
  EXPECT_EQ(lines,
            (std::vector<std::u16string>{
                u"regedit /e \"C:\\host\\TEMP\\RegOutput_WirelessCommon.txt\" "
                u"HKEY_LOCAL_MACHINE\\Software\\Zelqo\\WirelessCommon",
                u"regedit /e \"C:\\host\\TEMP\\RegOutput_Wireless.txt\" HKEY_LOCAL_MACHINE\\Software\\Zelqo\\Wireless",
                u"regedit /e \"C:\\host\\TEMP\\RegOutput_WindowsUninstall.txt\" "
                u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                u"regedit /e \"C:\\host\\TEMP\\RegOutput_WiMax.txt\" HKEY_LOCAL_MACHINE\\Software\\Zelqo\\WiMax"}));
  // One entry for each editor run. A true would mean that the class file was there before the
  // editor exports were done.
  EXPECT_EQ(driversExisted, std::vector<bool>(4, false));

  const std::string& xml = fake.files.contents[std::u16string(kDrivers)];
  // rfind with start position 0 can match only at the very front, so this asks whether the
  // document starts with the text. A match further in gives npos, not 0.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n <Windows_Registry>\r\n"
                      "  <Registry_Key name=\"HKEY_LOCAL_MACHINE\">\r\n",
                      0),
            0u);
  // Each level of nesting adds one space: the root has 1, HKEY_LOCAL_MACHINE 2, then System,
  // CurrentControlSet, Control and Class 3 to 6. That puts the class key at 7, its subkey at 8 and
  // the value at 9.
  EXPECT_NE(xml.find("       <Registry_Key name=\"{4D36E972-E325-11CE-BFC1-08002BE10318}\">\r\n"
                     "        <Registry_Key name=\"0000\">\r\n"
                     "         <Registry_Value name=\"DriverDesc\" value=\"Adapter\" Datatype=\"REG_SZ\"/>\r\n"),
            std::string::npos);
  // The end tags step back from 3 spaces to 1, which shows that the parents of the class key are
  // closed in order, down to the root.
  constexpr std::string_view kEnd = "   </Registry_Key>\r\n  </Registry_Key>\r\n </Windows_Registry>\r\n";
  EXPECT_EQ(xml.substr(xml.size() - kEnd.size()), kEnd);
  // The fake counts what is still open, so a file or key handle left behind by either kind of
  // export fails here.
  EXPECT_EQ(fake.files.openFiles(), 0u);
  EXPECT_EQ(fake.registry.openHandles(), 0u);
}

TEST_F(RegistrySectionTest, CurrentDirectoryAtTheRootGetsNoSecondBackslash) {
  // A root directory already ends in a backslash. Joined with TEMP it must give D:\TEMP, not
  // D:\\TEMP.
  fake.environment.currentDirectory = u"D:\\";
  Section();
  // Stops the test before the index 3 below could reach past the end of the list.
  ASSERT_EQ(fake.processes.runs.size(), 4u);
  EXPECT_EQ(fake.processes.runs[3].commandLine,
            u"regedit /e \"D:\\TEMP\\RegOutput_WiMax.txt\" HKEY_LOCAL_MACHINE\\Software\\Zelqo\\WiMax");
}

// The fake editor writes nothing: for keys that do not exist that is what
// the real one does, and their elements stay.
TEST_F(RegistrySectionTest, MissingKeysChangeNothingInTheReport) {
  // The fake registry holds no keys at all. That is what makes a missing editor file acceptable:
  // once the key exists, the same missing file is an error, as a case further down shows.
  EXPECT_EQ(Section(), kElements);
  EXPECT_TRUE(closingErrors.empty());
  EXPECT_EQ(fake.processes.runs.size(), 4u);
}

TEST_F(RegistrySectionTest, EarlierFilesAreRemovedBeforeEachExport) {
  const std::u16string wireless = u"TEMP\\RegOutput_Wireless.txt";
  // Stale files stand in for the second editor export and for the class export, so both ways of
  // writing are covered.
  fake.files.contents[wireless] = "stale";
  fake.files.contents[std::u16string(kDrivers)] = "stale";
  std::vector<bool> staleWhileRunning;
  fake.processes.onRun = [&](const testing::RunCommand&) {
    staleWhileRunning.push_back(fake.files.contents.count(wireless) != 0);
  };
  EXPECT_EQ(Section(), kElements);
  // Each file goes just before its own export.
  EXPECT_EQ(staleWhileRunning, (std::vector<bool>{true, false, false, false}));
  // The fake editor wrote nothing new, so the file must be absent. If the old one had stayed, its
  // text would pass for a fresh export.
  EXPECT_EQ(fake.files.contents.count(wireless), 0u);
  EXPECT_EQ(fake.files.contents[std::u16string(kDrivers)].rfind("<?xml", 0), 0u);
}

// An export whose file cannot be made new, or was not written whole, is
// named by no element, and the report says why.
TEST_F(RegistrySectionTest, AnExportThatIsNotWrittenIsAnErrorInsteadOfAnElement) {
  const std::u16string wireless = u"TEMP\\RegOutput_Wireless.txt";
  const std::u16string drivers(kDrivers);
  const struct {
    const char* label;
    // The one export that fails in this case: its element is missing from the report and its path
    // stands in the error.
    std::u16string file;
    std::function<void(testing::FakePort&)> arrange;
    std::u16string reason;
    // Editor runs expected. It is 3 when the editor file is refused before its run, and 4 when the
    // fault shows only after the run or concerns the class file, which needs no editor.
    std::size_t runs;
  } cases[] = {
      {"an earlier editor file that cannot be removed", wireless,
       [&](testing::FakePort& f) {
         f.files.contents[wireless] = "stale";
         // Makes the removal fail, so the old file outlives the attempt and the export must be
         // given up.
         f.files.undeletable.insert(wireless);
       },
       u"an earlier file cannot be removed (error 5)", 3},
      {"a folder of the editor file's name", wireless,
       [&](testing::FakePort& f) { f.files.directories.insert(wireless); }, u"it is a folder", 3},
      {"a link in the editor file's place", wireless,
       [&](testing::FakePort& f) { f.files.reparsePoints.insert(wireless); }, u"it is a reparse point", 3},
      {"an existing key the editor wrote no file for", wireless,
       [](testing::FakePort& f) { f.registry.AddKey(u"HKEY_LOCAL_MACHINE\\Software\\Zelqo\\Wireless"); },
       u"the registry editor wrote no file", 4},
      {"a link planted while the editor ran", wireless,
       [&](testing::FakePort& f) {
         f.processes.onRun = [&f, wireless](const testing::RunCommand& run) {
           // The link appears only during the matching run, after the check made before it has
           // passed, so a second check must find it. The search text ends in Wireless.txt and so
           // does not match the WirelessCommon export.
           if (run.commandLine.find(wireless) != std::u16string::npos) f.files.reparsePoints.insert(wireless);
         };
       },
       u"it is a reparse point", 4},
      {"an earlier class file that cannot be removed", drivers,
       [&](testing::FakePort& f) {
         f.files.contents[drivers] = "stale";
         f.files.undeletable.insert(drivers);
       },
       u"an earlier file cannot be removed (error 5)", 4},
      {"a link in the class file's place", drivers,
       [&](testing::FakePort& f) { f.files.reparsePoints.insert(drivers); }, u"it is a reparse point", 4},
      {"a class file that cannot be created", drivers,
       [&](testing::FakePort& f) { f.files.failCreate.insert(drivers); }, u"the file cannot be created (error 5)", 4},
      {"a class file that cannot be written", drivers, [&](testing::FakePort& f) { f.files.failWrite.insert(drivers); },
       u"the file cannot be written (error 112)", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new port for each case, since arrange leaves links, failures and hooks behind that would
    // spoil the next one.
    testing::FakePort local;
    c.arrange(local);
    std::string expected = kElements;
    const std::string element = "<RC_FILE_TAG CLEANUP=\"1\">" + Narrow(c.file) + "</RC_FILE_TAG>";
    // The other four elements must stay, in their order: one failed export does not stop the rest.
    // The element has to occur in kElements, as erase throws when find returns npos.
    expected.erase(expected.find(element), element.size());
    Errors errors;
    EXPECT_EQ(SectionOf(local, errors), expected);
    EXPECT_EQ(errors, Errors{u"Registry export not written: " + c.file + u": " + c.reason});
    EXPECT_EQ(local.processes.runs.size(), c.runs);
  }
}

// The file is well-formed and named; the report says what it lacks.
TEST_F(RegistrySectionTest, AClassKeyDeeperThanWindowsAllowsIsAnErrorBesideItsFile) {
  std::u16string path(kClassKey);
  // These levels come on top of those the class key has itself, so the path is deeper than the
  // limit.
  for (std::size_t level = 0; level < kMostKeyLevels; ++level) path += u"\\d";
  fake.registry.AddKey(path);
  // Unlike an export that failed to be written, one cut short at the limit keeps its element and
  // only adds an error.
  EXPECT_EQ(Section(), kElements);
  EXPECT_EQ(closingErrors, Errors{u"Registry export stopped at 512 levels"});
}

// Behind a linked TEMP every export would land in the folder it leads to.
TEST_F(RegistrySectionTest, ATempThatIsAReparsePointTakesNoExport) {
  fake.files.reparsePoints.insert(u"TEMP");
  EXPECT_EQ(Section(), "");
  Errors expected;
  for (const char16_t* file :
       {u"TEMP\\RegOutput_WirelessCommon.txt", u"TEMP\\RegOutput_Wireless.txt", u"TEMP\\RegOutput_WindowsUninstall.txt",
        u"TEMP\\RegOutput_WiMax.txt", u"TEMP\\RegOutput_Drivers.xml"}) {
    // Each of the five files gets its own error, in the order of the exports, with the class file
    // last.
    expected.push_back(u"Registry export not written: " + std::u16string(file) + u": TEMP is a reparse point");
  }
  EXPECT_EQ(closingErrors, expected);
  // Refusing after the editor had run would be too late, because it would already have written
  // through the link.
  EXPECT_TRUE(fake.processes.runs.empty());
  EXPECT_TRUE(fake.files.contents.empty());
}

TEST_F(RegistrySectionTest, WithoutTheWindowsDirectoryNoEditorRuns) {
  // Without this directory there is no path to start the editor from. The class export does not
  // use the editor and is still written.
  fake.environment.windowsDirectory.clear();
  EXPECT_EQ(Section(), kElements);
  EXPECT_TRUE(fake.processes.runs.empty());
  EXPECT_EQ(fake.files.contents.count(std::u16string(kDrivers)), 1u);
}

TEST_F(RegistrySectionTest, SecondReportRunsEverythingAgainWithTheSameExporter) {
  RegistryXmlExporter* const first = &SharedRegistryXmlExporter();
  EXPECT_EQ(Section(), kElements);
  // Without this the checks below could be met by the file of the first report.
  fake.files.contents.clear();
  EXPECT_EQ(Section(), kElements);
  EXPECT_EQ(fake.processes.runs.size(), 8u);
  // The class key does not exist here, so the document is an empty root. One declaration and one
  // root also show that the shared exporter carried nothing over from the first report.
  EXPECT_EQ(fake.files.contents[std::u16string(kDrivers)],
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n <Windows_Registry>\r\n </Windows_Registry>\r\n");
  EXPECT_EQ(&SharedRegistryXmlExporter(), first);
}

TEST_F(RegistrySectionTest, TempThatCannotTakeTheExportsGetsNoElementsButAnError) {
  const struct {
    platform::FolderState state;
    const char16_t* reason;
  } cases[] = {
      {platform::FolderState::kMissing, u"the folder is missing"},
      {platform::FolderState::kNotAFolder, u"it is not a folder"},
      {platform::FolderState::kNotWritable, u"the folder cannot be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.reason));
    // Only the folder state changes between rounds and the fake is never reset, so the checks for
    // no runs and no class file cover the earlier rounds as well.
    fake.files.folders[u"TEMP"] = c.state;
    EXPECT_EQ(Section(), "");
    // A folder that fails as a whole gives one error for the section, not one for each file.
    EXPECT_EQ(closingErrors, Errors{u"Registry exports could not be written to TEMP: " + std::u16string(c.reason)});
    EXPECT_TRUE(fake.processes.runs.empty());
    EXPECT_EQ(fake.files.contents.count(std::u16string(kDrivers)), 0u);
  }
}

TEST_F(RegistrySectionTest, WithoutTheCurrentDirectoryOnlyTheClassExportIsWritten) {
  // The editor needs an absolute path, which cannot be built without this directory. The class
  // file is opened by its relative path and does not depend on it.
  fake.environment.currentDirectory.clear();
  EXPECT_EQ(Section(), "<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Drivers.xml</RC_FILE_TAG>");
  EXPECT_TRUE(fake.processes.runs.empty());
  EXPECT_EQ(closingErrors, Errors{u"Registry exports could not be written to TEMP: the folder cannot be written"});
}

TEST_F(RegistrySectionTest, AbandonedClassExportIsAnError) {
  // The counter outlives a single export. Starting from 0 keeps the result independent of the keys
  // that earlier tests visited.
  keysVisited = 0;
  fake.registry.AddKey(std::u16string(kClassKey) + u"\\0000");
  // Queued before the section starts, so it is found while the class key is being exported.
  fake.messages.pending.push_back({0x0100, 0x1B});  // Escape key-down
  Section();
  EXPECT_EQ(closingErrors, Errors{u"Registry export abandoned"});
  // Without an Escape the same export is no error, nor is a missing key.
  for (bool classKey : {true, false}) {
    if (!classKey) fake.registry = {};
    keysVisited = 0;
    EXPECT_EQ(Section(), kElements);
    EXPECT_TRUE(closingErrors.empty());
  }
}

// An editor export that never ends is ended at its deadline; what it wrote
// is no export. The host keeps hearing that the section goes on, and the
// rest of the section runs as ever.
TEST_F(RegistrySectionTest, AnEditorExportPastItsDeadlineIsEndedAndReported) {
  const std::u16string wireless = u"TEMP\\RegOutput_Wireless.txt";
  fake.processes.runsFor = [&](const testing::RunCommand& run) {
    // The other three editor runs take no time, so whatever the clock shows at the end comes from
    // the run that hangs.
    if (run.commandLine.find(wireless) == std::u16string::npos) return std::uint64_t{0};
    fake.files.contents[wireless] = "half an export";
    return testing::kNeverEnds;
  };
  int notices = 0;
  ReportStream report;
  // Called directly because SectionOf passes no callback for the notices.
  WriteRegistrySection(fake.port, report, [&] { ++notices; });
  std::string expected = kElements;
  const std::string element = "<RC_FILE_TAG CLEANUP=\"1\">" + Narrow(wireless) + "</RC_FILE_TAG>";
  expected.erase(expected.find(element), element.size());
  EXPECT_EQ(Narrow(report.text()), expected);
  EXPECT_EQ(report.closingErrors(), Errors{u"Registry export timed out: " + wireless});
  // Holds the position of the run that was ended, counted from zero: 1 is the Wireless export, the
  // second in the table.
  EXPECT_EQ(fake.processes.ended, std::vector<std::size_t>{1});
  EXPECT_EQ(fake.clock.now, platform::kChildDeadlines.registryEditor);
  // One notice for each interval that passes before the deadline; the interval that ends on the
  // deadline itself brings none. A deadline of 12 intervals would give 11 notices.
  EXPECT_EQ(notices, static_cast<int>(platform::kChildDeadlines.registryEditor / platform::kStillWaitingInterval) - 1);
  // The half-written file must go as well, or it could be taken for a finished export.
  EXPECT_EQ(fake.files.contents.count(wireless), 0u);
  EXPECT_EQ(fake.processes.runs.size(), 4u);
  EXPECT_EQ(fake.files.contents.count(std::u16string(kDrivers)), 1u);
}

}  // namespace
}  // namespace wifi
