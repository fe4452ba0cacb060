// An export that cannot be written gets no element and the report says why,
// so that the host never takes a file for this report that is missing or
// left from another one.
#include "registry_xml/registry_section.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/decimal_text.h"
#include "platform/child_process.h"
#include "platform/owners.h"
#include "registry_xml/export_file.h"
#include "registry_xml/registry_xml_element.h"
#include "registry_xml/registry_xml_exporter.h"
#include "registry_xml/registry_xml_writer.h"
#include "report/file_elements.h"
#include "report/report_stream.h"

namespace wifi {

namespace {

struct EditorExport {
  std::u16string_view file;
  std::u16string_view key;
};

constexpr EditorExport kEditorExports[] = {
    {u"TEMP\\RegOutput_WirelessCommon.txt", u"HKEY_LOCAL_MACHINE\\Software\\Zelqo\\WirelessCommon"},
    {u"TEMP\\RegOutput_Wireless.txt", u"HKEY_LOCAL_MACHINE\\Software\\Zelqo\\Wireless"},
    {u"TEMP\\RegOutput_WindowsUninstall.txt",
     u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
    {u"TEMP\\RegOutput_WiMax.txt", u"HKEY_LOCAL_MACHINE\\Software\\Zelqo\\WiMax"},
};

constexpr std::u16string_view kTemp = u"TEMP";
constexpr std::u16string_view kDriversFile = u"TEMP\\RegOutput_Drivers.xml";
constexpr char kDriversFileNarrow[] = "TEMP\\RegOutput_Drivers.xml";
constexpr char kNetworkClassKey[] =
    "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";

// Whether a section is running further out: the host's callback and the
// window procedures the class walk dispatches run in the middle of one, and
// every section writes the same names in TEMP. Every caller holds the export
// lock.
bool sectionRunning = false;

class RunningSection {
 public:
  RunningSection() noexcept { sectionRunning = true; }
  RunningSection(const RunningSection&) = delete;
  RunningSection& operator=(const RunningSection&) = delete;
  ~RunningSection() { sectionRunning = false; }
};

void AddTempError(ReportStream& report, std::u16string_view reason) {
  report.AddClosingError(u"Registry exports could not be written to TEMP: " + std::u16string(reason));
}

std::u16string_view Reason(platform::FolderState state) {
  switch (state) {
    case platform::FolderState::kMissing:
      return u"the folder is missing";
    case platform::FolderState::kNotAFolder:
      return u"it is not a folder";
    default:
      return u"the folder cannot be written";
  }
}

void AddNotWritten(ReportStream& report, std::u16string_view file, std::u16string_view reason) {
  report.AddClosingError(u"Registry export not written: " + std::u16string(file) + u": " + std::u16string(reason));
}

// What the editor left behind it. A key that does not exist gives no file,
// and the element stays, as for any export of an absent key; a key that is
// there and no file means the export could not be written.
std::optional<std::u16string> EditorOutputProblem(platform::Port& port, const EditorExport& row) {
  const platform::PathKind kind = port.files.Inspect(row.file);
  if (kind != platform::PathKind::kMissing) return NoPlainFile(kind);
  const std::u16string_view subkey = row.key.substr(row.key.find(u'\\') + 1);
  if (!platform::OpenKey(port.registry, platform::kLocalMachine, subkey, platform::kKeyRead)) return std::nullopt;
  return u"the registry editor wrote no file";
}

// The registry editor gets its output file by its absolute path: a child
// process does not always start in its parent's current directory (one
// longer than the system's path limit, for one), and a relative path would
// then leave the export somewhere else.
void RunEditorExports(platform::Port& port, ReportStream& report, const std::function<void()>& stillWorking,
                      std::uint32_t deadline) {
  std::u16string folder = port.environment.CurrentDirectory();
  if (folder.empty()) {
    AddTempError(report, Reason(platform::FolderState::kNotWritable));
    return;
  }
  if (folder.back() != u'\\') folder.push_back(u'\\');
  // The editor is started from the Windows directory by its full path, so no
  // "regedit" planted in the current directory or on the search path runs.
  const std::u16string windows = port.environment.WindowsDirectory();
  for (const EditorExport& row : kEditorExports) {
    if (auto reason = MakeWayForExport(port.files, row.file)) {
      AddNotWritten(report, row.file, *reason);
      continue;
    }
    if (!windows.empty()) {
      std::u16string commandLine = u"regedit /e \"";
      commandLine.append(folder).append(row.file).append(u"\" ").append(row.key);
      const platform::ChildEnd end =
          platform::RunChild(port, windows + u"\\regedit.exe", commandLine, deadline, stillWorking);
      if (end == platform::ChildEnd::kTimedOut) {
        // What the editor wrote before it was ended is no whole export.
        (void)MakeWayForExport(port.files, row.file);
        report.AddClosingError(u"Registry export timed out: " + std::u16string(row.file));
        continue;
      }
    }
    if (auto problem = EditorOutputProblem(port, row)) {
      AddNotWritten(report, row.file, *problem);
      continue;
    }
    AppendRemovableFileElement(report, row.file);
  }
}

// A file that could not be made gets no walk: every line would be dropped.
void ExportNetworkClass(platform::Port& port, ReportStream& report) {
  RegistryXmlWriter writer(port.files, port.codePages);
  writer.SetFileName(kDriversFileNarrow);
  const RegistryXmlElement root("Windows_Registry");
  root.WriteStartTag(writer);
  // A key that is not there leaves the root empty, and is no error.
  const KeyExport outcome =
      writer.problem() ? KeyExport::kNotFound : SharedRegistryXmlExporter().ExportKey(port, writer, kNetworkClassKey);
  if (outcome == KeyExport::kAbandoned) report.AddClosingError(u"Registry export abandoned");
  if (outcome == KeyExport::kCut) {
    report.AddClosingError(u"Registry export stopped at " + UnsignedDecimal(kMostKeyLevels) + u" levels");
  }
  root.WriteEndTag(writer);
  writer.Close();
  if (writer.problem()) {
    AddNotWritten(report, kDriversFile, *writer.problem());
    return;
  }
  AppendRemovableFileElement(report, kDriversFile);
}

// Behind a TEMP that is a link or junction every export would land in the
// folder it leads to.
void RefuseEveryExport(ReportStream& report) {
  for (const EditorExport& row : kEditorExports) AddNotWritten(report, row.file, u"TEMP is a reparse point");
  AddNotWritten(report, kDriversFile, u"TEMP is a reparse point");
}

}  // namespace

void WriteRegistrySection(platform::Port& port, ReportStream& report, const std::function<void()>& stillWorking,
                          const platform::ChildDeadlines& deadlines) {
  // A report made inside another one would remove and remake the files the
  // running one has named, or is still writing.
  if (sectionRunning) {
    report.AddClosingError(u"Registry export skipped: another report is exporting");
    return;
  }
  const RunningSection running;
  if (port.files.Inspect(kTemp) == platform::PathKind::kReparsePoint) return RefuseEveryExport(report);
  if (const platform::FolderState temp = port.files.CheckFolder(kTemp); temp != platform::FolderState::kWritable) {
    AddTempError(report, Reason(temp));
    return;
  }
  RunEditorExports(port, report, stillWorking, deadlines.registryEditor);
  ExportNetworkClass(port, report);
}

}  // namespace wifi
