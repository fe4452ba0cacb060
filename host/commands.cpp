#include "host/commands.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "capabilities/decimal_text.h"
#include "host/bundle_run.h"
#include "host/capability_set.h"
#include "host/console.h"
#include "host/host_error.h"
#include "host/html_view.h"
#include "host/progress_display.h"
#include "host/provider_info.h"
#include "host/provider_session.h"
#include "host/report_call.h"
#include "host/text_encoding.h"

namespace ulhost {
namespace {

namespace fs = std::filesystem;

// Room for a report when the configuration gives no estimate.
constexpr std::uint64_t kDefaultEstimate = 64 * 1024;

// What --all switches on: every section of the adapter report, the registry
// section and the installation information.
constexpr std::u16string_view kEverySection[] = {
    u"GAI",       u"GDI",        u"GAC",      u"GVI",      u"GAF",       u"GCI",      u"GPS",
    u"GSP",       u"GCCX",       u"TCPIPINFO", u"TCPIPBOUND", u"IBSSPREF", u"SUPRATES", u"IBSSPOWER",
    u"TXRXSTAT",  u"ASSOCSTAT",  u"SCANLIST", u"GENREG",   u"INSTALINFO"};

std::string Shown(const fs::path& path) { return ToUtf8(path.u16string()); }

std::size_t Width(const std::string& utf8) {
  std::size_t width = 0;
  for (const char c : utf8) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return width;
}

std::string Table(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(widths[i] - Width(row[i]) + 2, ' ');
    }
    out += line + "\n";
  }
  return out;
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!(file << bytes).flush()) throw Failure("cannot write " + Shown(path));
}

std::string UtcNow() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  char text[40];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u UTC", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond);
  return text;
}

fs::path ProviderPath(const Options& options) {
  std::error_code error;
  return fs::absolute(options.provider.value_or(ExeDirectory() / L"WiFiProvider.dll"), error);
}

struct Loaded {
  ProviderSession session;
  std::string configShown;
  CapabilitySet capabilities;
  ProviderInfo info;

  Loaded(const Options& options, wifi::IProviderCallback* callback)
      : session(options, callback),
        configShown(Shown(session.configPath())),
        capabilities(session.CapabilitiesText(), configShown),
        info(ReadProviderInfo(session.ProviderInfoText(), configShown)) {}
};

int RunCaps(const Options& options) {
  const Loaded loaded(options, nullptr);
  std::vector<std::vector<std::string>> rows{{"NAME", "DISPLAY NAME", "GROUP", "DEFAULT", "VALUE"}};
  for (const OfferedCapability& offered : loaded.capabilities.capabilities()) {
    const wifi::CRCCapability& c = offered.capability;
    rows.push_back({ToUtf8(TextOf(c.Name)) + (c.Visible ? "" : " (hidden)"), ToUtf8(TextOf(c.DisplayName)),
                    ToUtf8(TextOf(c.GroupName)), ToUtf8(TextOf(c.DefaultValue)), ToUtf8(TextOf(c.Value))});
  }
  Write(Stream::Out, Table(rows));
  return kExitSuccess;
}

int RunInfo(const Options& options) {
  const Loaded loaded(options, nullptr);
  const ProviderInfo& info = loaded.info;
  Write(Stream::Out, Table({{"Name:", ToUtf8(info.name)},
                            {"Library:", ToUtf8(info.library)},
                            {"Display name:", ToUtf8(info.displayName)},
                            {"Estimated report size:", std::to_string(info.estimatedReportSize)},
                            {"Initial wait:", std::to_string(info.initialWait) + " ms"}}));
  return kExitSuccess;
}

// The registry section writes into "TEMP" under the current directory and
// writes nothing when it is missing; a folder made for it goes again once
// its files have been collected and removed.
class TempFolderForReport {
 public:
  explicit TempFolderForReport(bool needed) {
    std::error_code error;
    if (needed && !fs::exists(kName, error)) created_ = fs::create_directory(kName, error);
  }
  TempFolderForReport(const TempFolderForReport&) = delete;
  TempFolderForReport& operator=(const TempFolderForReport&) = delete;
  ~TempFolderForReport() {
    std::error_code error;
    if (created_ && fs::is_empty(kName, error)) fs::remove(kName, error);
  }

 private:
  static constexpr const char* kName = "TEMP";
  bool created_ = false;
};

// An old bundle in the folder must not pass for this one: its outputs go
// first, and the summary says "INCOMPLETE" until the end.
void PrepareFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder, error)) {
    throw Failure("cannot create the output folder " + Shown(folder) +
                  (error ? ": " + error.message() : ": a file of that name exists"));
  }
  for (const char* name : {"report.xml", "report.html"}) fs::remove(folder / name, error);
  fs::remove_all(folder / "files", error);
  WriteWhole(folder / "summary.txt", "Wi-Fi support bundle: INCOMPLETE: collection did not finish\n");
}

void FinishBundle(const BundleRun& run, const fs::path& folder) {
  if (run.haveReport || !run.failure.empty()) WriteWhole(folder / "report.html", RenderHtml(run));
  const std::string summary = SummaryText(run, folder);
  WriteWhole(folder / "summary.txt", summary);
  Write(Stream::Out, summary);
}

int RunReport(const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  ProgressDisplay progress(Stream::Error);
  Loaded loaded(options, &progress);
  if (options.all) {
    for (const std::u16string_view code : kEverySection) loaded.capabilities.SwitchOn(code);
  }
  for (const Setting& setting : options.settings) loaded.capabilities.Set(setting);

  std::error_code error;
  const fs::path folder = fs::absolute(*options.out, error);
  PrepareFolder(folder);

  BundleRun run;
  run.providerName = loaded.info.displayName.empty() ? loaded.info.name : loaded.info.displayName;
  run.providerPath = ProviderPath(options).u16string();
  run.started = UtcNow();
  try {
    const ProviderLibrary& provider = loaded.session.provider();
    provider.SetCapabilities(loaded.capabilities.Text().c_str());
    const OfferedCapability* genreg = loaded.capabilities.Find(u"GENREG");
    CollectedReport report;
    {
      const TempFolderForReport temp(genreg != nullptr && wifi::DecimalToInt(genreg->value) != 0);
      report = CollectReport(provider, loaded.info.estimatedReportSize > 0
                                           ? static_cast<std::uint64_t>(loaded.info.estimatedReportSize)
                                           : kDefaultEstimate);
      progress.Finish();
      run.calls = report.calls;
      run.haveReport = true;
      run.report = std::move(report.text);

      const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + ToUtf8(run.report);
      WriteWhole(folder / "report.xml", document);
      run.document = ReadReportDocument(document);
      run.facts = run.document.root ? ReadFacts(*run.document.root) : ReadFactsFromText(run.report);
      run.files = NamedFiles(run.document, run.report);
      CollectFiles(run.files, folder / "files");
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FinishBundle(run, folder);
  } catch (const HostError& failure) {
    progress.Finish();
    run.failure = failure.what();
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    try {
      FinishBundle(run, folder);
    } catch (const HostError&) {
      // The folder already says "INCOMPLETE"; the first failure is the one to tell.
    }
    throw;
  }
  return kExitSuccess;
}

std::vector<std::u16string> SplitRefPath(std::u16string_view text) {
  std::vector<std::u16string> parts;
  std::u16string part;
  for (const char16_t c : text) {
    if (c != u'|') {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(std::move(part));
      part.clear();
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return text;
}

const OfferedCapability* FindIgnoringCase(const CapabilitySet& set, std::u16string_view name) {
  const std::u16string wanted = Lower(std::u16string(name));
  for (const OfferedCapability& offered : set.capabilities()) {
    if (Lower(TextOf(offered.capability.Name)) == wanted) return &offered;
  }
  return nullptr;
}

bool IsCommand(const OfferedCapability& offered) {
  const wifi::CRCCapabilityMeta* meta = offered.capability.GetMeta();
  return meta != nullptr && meta->Reference == 2;
}

bool IsRegister(const OfferedCapability* offered) {
  const wifi::CRCCapabilityMeta* meta = offered ? offered->capability.GetMeta() : nullptr;
  return meta != nullptr && meta->Reference == 1 && meta->DataType == 3;
}

std::u16string DependentTag(const OfferedCapability& offered) {
  const wifi::CRCCapabilityMeta* meta = offered.capability.GetMeta();
  return meta ? TextOf(meta->DependentTag) : std::u16string();
}

// What the provider will do with one changed capability, in words.
std::string Describe(const OfferedCapability& offered, const CapabilitySet& set) {
  const std::string line = "  " + ToUtf8(TextOf(offered.capability.Name)) + " = " + ToUtf8(offered.value);
  if (IsCommand(offered)) {
    const auto parts = SplitRefPath(TextOf(offered.capability.GetMeta()->RefPath));
    if (offered.value == u"1") {
      return line + ": runs its on-command " + (parts.empty() ? "(none)" : "\"" + ToUtf8(parts[0]) + "\"") + "\n";
    }
    return line + ": runs its off-command " + (parts.size() < 2 ? "(none)" : "\"" + ToUtf8(parts[1]) + "\"") + "\n";
  }
  const std::u16string tag = DependentTag(offered);
  const OfferedCapability* target = tag.empty() ? nullptr : FindIgnoringCase(set, tag);
  if (IsRegister(target)) {
    return line + ": sets the " + ToUtf8(TextOf(offered.capability.DisplayName)) + " level of " +
           ToUtf8(TextOf(target->capability.GetMeta()->RefPath)) + "\n";
  }
  if (target != nullptr && IsCommand(*target)) {
    return line + ": a level for the command of " + ToUtf8(TextOf(target->capability.Name)) + "\n";
  }
  return line + ": value recorded\n";
}

int RunApply(const Options& options) {
  const Loaded loaded(options, nullptr);
  CapabilitySet changed = loaded.capabilities;
  std::set<std::u16string> names;
  for (const Setting& setting : options.settings) {
    changed.Set(setting);
    names.insert(setting.name);
  }
  // The provider acts only on what the second text holds: a level switch
  // needs its register beside it, a command its contributors, and a changed
  // contributor the running command it feeds.
  std::set<std::u16string> sent = names;
  for (const std::u16string& name : names) {
    const OfferedCapability& offered = *changed.Find(name);
    const std::u16string tag = DependentTag(offered);
    if (const OfferedCapability* target = tag.empty() ? nullptr : FindIgnoringCase(changed, tag)) {
      if (IsRegister(target) || (IsCommand(*target) && target->value == u"1")) {
        sent.insert(TextOf(target->capability.Name));
      }
    }
    if (IsCommand(offered)) {
      for (const OfferedCapability& other : changed.capabilities()) {
        if (Lower(DependentTag(other)) == Lower(name)) sent.insert(TextOf(other.capability.Name));
      }
    }
  }

  const ProviderLibrary& provider = loaded.session.provider();
  // The first call of a provider's life records values only; the second acts.
  provider.SetCapabilities(loaded.capabilities.Text().c_str());
  provider.SetCapabilities(changed.Text(sent).c_str());

  std::string out = "Asked the provider for:\n";
  for (const std::u16string& name : names) out += Describe(*changed.Find(name), changed);
  if (sent.size() > names.size()) {
    out += "(sent with " + std::to_string(sent.size() - names.size()) +
           " capabilities they depend on, unchanged)\n";
  }
  Write(Stream::Out, out);
  return kExitSuccess;
}

}  // namespace

int RunCommand(const Options& options) {
  switch (options.command) {
    case Command::Help:
      Write(Stream::Out, HelpText());
      return kExitSuccess;
    case Command::Version:
      Write(Stream::Out, "ulhost " ULHOST_VERSION "\n");
      return kExitSuccess;
    case Command::Caps:
      return RunCaps(options);
    case Command::Info:
      return RunInfo(options);
    case Command::Report:
      return RunReport(options);
    case Command::Apply:
      return RunApply(options);
  }
  return kExitUsage;
}

}  // namespace ulhost
