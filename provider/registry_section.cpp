// The report's registry section: four registry editor exports and the
// network adapter class key as registry XML, all into "TEMP" beside the
// host, each named by a removable file element.
#include <string>
#include <string_view>

#include "provider/file_elements.h"
#include "provider/report_sections.h"
#include "provider/wifi_provider.h"
#include "registry_xml/registry_xml_element.h"
#include "registry_xml/registry_xml_exporter.h"
#include "registry_xml/registry_xml_writer.h"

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

constexpr std::u16string_view kDriversFile = u"TEMP\\RegOutput_Drivers.xml";
constexpr char kDriversFileNarrow[] = "TEMP\\RegOutput_Drivers.xml";
constexpr char kNetworkClassKey[] =
    "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";

void ExportNetworkClass(platform::Port& port) {
  RegistryXmlWriter writer(port.files, port.codePages);
  writer.SetFileName(kDriversFileNarrow);
  const RegistryXmlElement root("Windows_Registry");
  root.WriteStartTag(writer);
  SharedRegistryXmlExporter().ExportKey(port, writer, kNetworkClassKey);
  root.WriteEndTag(writer);
  writer.Close();
}

}  // namespace

void WriteRegistrySection(CWiFiProvider& provider, ReportStream& report) {
  platform::Port& port = provider.port();
  // The editor is started from the Windows directory by its full path, so no
  // "regedit" planted in the current directory or on the search path runs.
  const std::u16string windows = port.environment.WindowsDirectory();
  for (const EditorExport& row : kEditorExports) {
    if (!windows.empty()) {
      std::u16string commandLine = u"regedit /e ";
      commandLine.append(row.file).append(u" ").append(row.key);
      port.processes.RunAndWait(windows + u"\\regedit.exe", commandLine);
    }
    AppendRemovableFileElement(report, row.file);
  }
  ExportNetworkClass(port);
  AppendRemovableFileElement(report, kDriversFile);
}

}  // namespace wifi
