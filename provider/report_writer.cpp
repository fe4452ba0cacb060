// The report driver: the frame of every report, its file elements, the
// section slots in their order, and the hand-back into the host's buffer.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "adapter/adapter_api.h"
#include "adapter/adapter_report.h"
#include "adapter/installation_info.h"
#include "provider/export_results.h"
#include "provider/install_dir.h"
#include "provider/wifi_provider.h"
#include "registry_xml/registry_section.h"
#include "report/file_elements.h"
#include "report/report_stream.h"
#include "resources/string_ids.h"

namespace wifi {

namespace {

constexpr std::u16string_view kNotFound = u"Tavik Installation Path NOT found";
constexpr std::u16string_view kRegistryStage = u"Generating Wifi Registry Keys Info...";

// The last report's text, kept for its capacity: the next report, of this
// provider or a later one, writes into it, so that a steady series of large
// reports allocates and touches no new memory. The module keeps it rather
// than the provider, so that it goes when the library is unloaded, also
// after a host that never called Uninitialize left its provider behind. A
// report made inside another one (from the host's callback) finds it empty
// and makes its own.
std::u16string reportStorage;

// Every path the report forms must fit the 260-character buffers; one that
// does not is left out rather than cut.
bool Fits(std::u16string_view path) { return path.size() < kPathCapacity; }

TagDelimiters LoadDelimiters(platform::Resources& resources, platform::ModuleHandle module) {
  return {resources.LoadText(module, IDS_TAG_OPEN, 8), resources.LoadText(module, IDS_TAG_CLOSE_OPEN, 8),
          resources.LoadText(module, IDS_TAG_END, 8)};
}

// Copied when the report and its zero fit, otherwise result 1; the report's
// length is passed back either way.
std::uint32_t HandBack(std::u16string_view text, char16_t* buffer, std::uint64_t* length) noexcept {
  const std::uint64_t needed = text.size();
  std::uint32_t result = kResultBufferTooSmall;
  if (needed < *length) {
    std::copy(text.begin(), text.end(), buffer);
    buffer[needed] = 0;
    result = kResultSuccess;
  }
  *length = needed;
  return result;
}

// A report that cannot go on ends where it stopped, the elements it had
// opened closed and the reason said, rather than being lost whole.
void StopReport(ReportStream& report, const std::u16string& root, std::u16string_view reason) {
  if (report.depth() == 0) {
    report.StartTag(root);
    report.LineBreak();
  }
  report.CloseTo(1);
  report.Element(u"UL_ERROR", u"Report incomplete: " + std::u16string(reason));
}

}  // namespace

void CWiFiProvider::NotifyHost(NotificationKind kind, std::u16string_view text) {
  if (callback == nullptr) return;
  ProviderNotification notification{};
  notification.kind = kind;
  // The host sees a copy that lives only for the call.
  std::u16string copy;
  if (kind == kProgress) {
    copy.assign(text);
    notification.data = copy.c_str();
    notification.size = (copy.size() + 1) * sizeof(char16_t);
  }
  platform::LockGuard hold(*notifyLock);
  callback->Notify(&notification);
}

void CWiFiProvider::WriteAdapterReport(ReportStream& report) {
  AdapterContext context{adapterApiLibrary, port().memory, {adapterList->data(), adapterList->size()}};
  const AdapterList list(context.list.list, context.list.readableBytes);
  // A code lookup adds the code, as every capability lookup does.
  const SectionSwitch isEnabled = [this](const std::u16string& code) { return IsCapabilityEnabled(code); };
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    currentAdapter = list.Record(i).bytes().data();
    context.current = currentAdapter;
    WriteAdapter(context, isEnabled, report);
  }
}

std::uint32_t CWiFiProvider::WriteReport(char16_t* buffer, std::uint64_t* length) {
  auto& resources = port().resources;
  ReportStream report(LoadDelimiters(resources, moduleHandle), std::exchange(reportStorage, {}));
  const std::u16string root = resources.LoadText(moduleHandle, IDS_ROOT_NAME, kPathCapacity);
  // Whatever throws in the middle (the host's callback, memory running out)
  // stops the report, which the host still gets, closed: a failure handed
  // back as "buffer too small" would have a host that grows its buffer call
  // for ever.
  try {
    NotifyHost(kReportStarted);
    report.StartTag(root);
    report.LineBreak();
    WriteReportContent(report);
  } catch (const std::bad_alloc&) {
    StopReport(report, root, u"out of memory");
  } catch (...) {
    StopReport(report, root, u"an exception was thrown");
  }
  report.EndTag(root);
  report.LineBreak();
  const std::uint32_t result = HandBack(report.text(), buffer, length);
  reportStorage = std::move(report).TakeText();
  return result;
}

void CWiFiProvider::WriteReportContent(ReportStream& report) {
  const TagDelimiters& tags = report.delimiters();
  // The logs' folder, whole however long; only the not-found text stands
  // without a separator of its own.
  const std::optional<std::u16string> installDir = ReadInstallDir(port().registry);
  const std::u16string logs =
      installDir ? InFolder(*installDir, u"UnifiedLogging\\") : std::u16string(kNotFound) + u"UnifiedLogging\\";

  if (auto windir = port().environment.Variable(u"WINDIR"); windir && Fits(*windir)) {
    const std::u16string log = *windir + u"\\HalvexLog.txt";
    if (Fits(log) && port().environment.PathExists(log)) AppendFileElement(report, log);
  }

  NotifyHost(kProgress, u"Generating Wifi Unified Logging Files ...");
  for (std::u16string_view name : {u"SolviLog.log", u"ds-debug.log"})
    AppendFileElement(report, logs + std::u16string(name));

  if (const std::u16string xslt = GetCapabilityValue(u"XSLTPATH"); !xslt.empty() && CopyIfFits(xsltPath, xslt)) {
    report.Append(tags.open + u"RC_XSLT_TAG" + tags.end);
    report.AppendText(FixedText(xsltPath));
    report.Append(tags.close + u"RC_XSLT_TAG" + tags.end);
  }

  for (const char16_t* cisco : {u"CISCO-FAST-LOGGING", u"CISCO-PEAP-LOGGING", u"CISCO-LEAP-LOGGING"}) {
    if (!IsCapabilityEnabled(cisco)) continue;
    if (const std::u16string path = GetCapabilityPath(cisco); !path.empty() && Fits(path)) {
      AppendFileElement(report, path);
    }
  }

  if (IsCapabilityEnabled(u"GENREG")) {
    NotifyHost(kProgress, kRegistryStage);
    // The editor may take long: the host keeps hearing that the stage goes on.
    WriteRegistrySection(port(), report, [this] { NotifyHost(kProgress, kRegistryStage); });
  }

  if (IsCapabilityEnabled(u"INSTALINFO")) {
    NotifyHost(kProgress, u"Generating Wifi Installation Info...");
    if (installerLibrary) WriteUpgradeCodes(installerLibrary, upgradeCodes, report);
    WriteProductCodes(installerLibrary, productCodes, report);
  }

  if (adapterList) {
    NotifyHost(kProgress, u"Generating Wifi Adapter List ...");
    WriteAdapterReport(report);
  } else {
    report.Append(u"<NoAdapter/>");
    report.LineBreak();
  }

  // The provider's own errors, then this report's.
  for (const std::vector<std::u16string>* errors : {&std::as_const(errorList), &report.closingErrors()}) {
    for (const std::u16string& error : *errors) {
      report.Element(u"UL_ERROR", error);
    }
  }
}

std::uint32_t WriteErrorReport(platform::Port& port, std::u16string_view reason, char16_t* buffer,
                               std::uint64_t* length) noexcept {
  if (length == nullptr) return kResultBufferTooSmall;
  if (buffer == nullptr) *length = 0;
  try {
    platform::ModuleHandle self{};
    if (auto found = port.libraries.FindLoaded(u"WiFiProvider.dll")) self = *found;
    ReportStream report(LoadDelimiters(port.resources, self));
    const std::u16string root = port.resources.LoadText(self, IDS_ROOT_NAME, kPathCapacity);
    report.StartTag(root);
    report.LineBreak();
    report.Element(u"UL_ERROR", u"Report not generated: " + std::u16string(reason));
    report.EndTag(root);
    report.LineBreak();
    return HandBack(report.text(), buffer, length);
  } catch (...) {
    return HandBack(u"", buffer, length);
  }
}

}  // namespace wifi
