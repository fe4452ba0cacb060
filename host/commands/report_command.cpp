// report: one report from the provider, turned into a support bundle.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "base/decimal_text.h"
#include "base/utf8_text.h"
#include "host/archive/bundle_archive.h"
#include "host/bundle/bundle_run.h"
#include "host/commands/commands.h"
#include "host/commands/record_command.h"
#include "host/common/console.h"
#include "host/common/host_error.h"
#include "host/common/interruption.h"
#include "host/configuration/adapter_section_codes.h"
#include "host/files/bundle_folder.h"
#include "host/history/history_findings.h"
#include "host/history/history_html.h"
#include "host/history/history_reader.h"
#include "host/history/system_clocks.h"
#include "host/html/html_view.h"
#include "host/json/report_json.h"
#include "host/machine/machine_probe.h"
#include "host/redaction/bundle_redaction.h"
#include "host/session/loaded_provider.h"
#include "host/session/progress_display.h"
#include "host/session/report_call.h"

namespace ulhost {
namespace {

namespace fs = std::filesystem;

std::string Shown(const fs::path& path) { return wifi::Utf16ToUtf8(path.u16string()); }

std::string XmlDocument(std::u16string_view report) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + wifi::Utf16ToUtf8(report);
}

std::u16string AsText(const std::string& utf8) { return wifi::DecodeUtf8(utf8).value_or(u""); }

void WriteWhole(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!(file << bytes).flush()) throw Failure("cannot write " + Shown(path));
}

// What ties the bundle to this machine and this build.
void MarkStart(BundleRun& run) {
  run.bundleId = NewBundleId();
  run.collected = Now();
  run.machine = ProbeMachine();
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

std::string Amount(std::uintmax_t bytes) {
  char text[32];
  if (bytes < 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024);
  } else {
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024 * 1024));
  }
  return text;
}

// The files the provider made for this report (CLEANUP="1") go once they
// are copied; a report the user stops removes the rest all the same, so that
// no registry export stays behind in TEMP.
void RemoveProvidersOwn(std::vector<BundleFile>& files) {
  std::error_code error;
  for (BundleFile& file : files) {
    if (file.collected() || !file.problem.empty()) continue;
    file.problem = "not copied: interrupted";
    if (file.cleanup && !file.original.empty() && fs::remove(fs::path(file.original), error)) {
      file.removed = true;
      file.problem += "; the provider's file removed";
    }
  }
}

void Archive(const fs::path& folder, const std::vector<BundleFile>& files, ProgressDisplay& progress,
             const Interruption& interruption) {
  const fs::path archive = ArchivePath(folder);
  const std::string shown = Shown(archive);
  progress.Begin("Archiving the bundle into " + shown);
  const ArchiveProgress done =
      WriteArchive(folder, BundleMembers(folder, files), archive, [&](const ArchiveProgress& step) {
        interruption.Check();
        progress.Update("Archiving the bundle into " + shown + ": " + std::to_string(step.files) + " of " +
                        std::to_string(step.totalFiles) + " files, " + Amount(step.bytes) + " of " +
                        Amount(step.totalBytes));
      });
  progress.Finish();
  std::error_code error;
  Write(Stream::Out, "Archive:       " + shown + " (" + std::to_string(done.totalFiles) + " files, " +
                         std::to_string(fs::file_size(archive, error)) + " bytes)\n");
}

// The recorder's history of the window, when there is one: history.jsonl,
// history.html and its findings among the report's, redacted as the rest.
void AddHistory(const Options& options, const fs::path& folder, BundleRun& run, BundleRedaction* redaction) {
  std::error_code error;
  if (!options.history.window) return;
  fs::path recording;
  try {
    recording = RecordingFolder(options.record);
  } catch (const HostError&) {
    return;
  }
  if (!fs::is_directory(recording, error)) return;
  const history::WallMs now = history::ReadSystemClocks().wall;
  const history::History read = history::ReadHistory(recording, now - options.history.window->count(), now);
  if (read.empty()) return;
  std::vector<Finding> findings = history::FindHistoryFindings(read);
  const auto redacted = [&](const std::string& text) {
    return redaction ? wifi::Utf16ToUtf8(redaction->Text(AsText(text))) : text;
  };
  for (Finding& finding : findings) {
    finding.evidence = redacted(finding.evidence);
    if (redaction) finding.adapterTitle = redaction->Text(finding.adapterTitle);
  }
  std::string lines;
  for (const std::string& line : read.lines) lines += line + "\n";
  WriteWhole(folder / "history.jsonl", redacted(lines));
  WriteWhole(folder / "history.html", redacted(history::HistoryHtml(read, findings)));
  run.findings.insert(run.findings.end(), findings.begin(), findings.end());
  std::stable_sort(run.findings.begin(), run.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
}

// An earlier watch into the bundle's watch/, redacted on the way in a
// redacted bundle, with the same pseudonyms as the report's.
void AddWatch(BundleRun& run, const fs::path& source, const fs::path& folder, BundleRedaction* redaction) {
  std::error_code error;
  fs::create_directories(folder / "watch", error);
  if (error) throw Failure("cannot create " + Shown(folder / "watch") + ": " + error.message());
  run.watchSource = redaction ? redaction->Text(source.u16string()) : source.u16string();
  for (const char* name : {"watch.html", "watch.jsonl", "watch.csv"}) {
    const fs::path from = source / name, to = folder / "watch" / name;
    if (!fs::is_regular_file(from, error)) continue;
    const bool copied = redaction ? redaction->Copy(from, to, [](std::uintmax_t) {}).copied
                                  : fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (!copied) throw Failure("cannot put " + Shown(from) + " into the bundle");
    run.watchFiles.push_back(u"watch/" + fs::path(name).u16string());
  }
}

// In a redacted bundle the texts ulhost adds (paths, a failure's message)
// are redacted too, once; the rest comes from the redacted report and files,
// and ulhost's own words stay as they are.
void FinishBundle(BundleRun& run, const fs::path& folder, BundleRedaction* redaction, bool pathsRedacted) {
  std::size_t leftOut = 0;
  for (const BundleFile& file : run.files) leftOut += file.leftOut ? 1 : 0;
  fs::path shownFolder = folder;
  if (redaction != nullptr) {
    if (!run.redaction) {
      run.providerName = redaction->Text(run.providerName);
      run.providerPath = redaction->Text(run.providerPath);
      run.adapterLibrary.path = redaction->Text(run.adapterLibrary.path);
      run.failure = wifi::Utf16ToUtf8(redaction->Text(AsText(run.failure)));
      if (!pathsRedacted) {
        for (BundleFile& file : run.files) file.original = redaction->Text(file.original);
      }
    }
    run.redaction = redaction->Note(leftOut);
    shownFolder = fs::path(redaction->Text(folder.u16string()));
  }
  if (run.haveReport || !run.failure.empty()) {
    WriteWhole(folder / "report.html", RenderHtml(run));
    WriteWhole(folder / "report.json", ReportJson(run));
  }
  const std::string summary = SummaryText(run, shownFolder);
  WriteWhole(folder / "summary.txt", summary);
  Write(Stream::Out, summary);
}

}  // namespace

int RunReport(const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  // Ctrl+C or a closing console stops the bundle at the next safe point:
  // after the report call, between files, between pieces of the archive.
  const Interruption interruption;
  ProgressDisplay progress(Stream::Error);
  LoadedProvider loaded(options.session, &progress);
  if (options.all) {
    // Every section of the adapter report, the registry section and the
    // installation information.
    for (const std::u16string_view code : kAdapterSectionCodes) loaded.capabilities.SwitchOn(code);
    loaded.capabilities.SwitchOn(u"GENREG");
    loaded.capabilities.SwitchOn(u"INSTALINFO");
  }
  for (const Setting& setting : options.settings) loaded.capabilities.Set(setting);

  std::optional<BundleRedaction> redaction;
  if (options.redact) redaction.emplace(options.redaction);
  BundleRedaction* redacting = redaction ? &*redaction : nullptr;

  std::error_code error;
  const fs::path folder = fs::absolute(*options.out, error);
  // An old bundle in the folder must not pass for this one: it goes first,
  // with an older archive, and the summary says "INCOMPLETE" until the end.
  if (options.withWatch && !fs::is_regular_file(*options.withWatch / "watch.jsonl", error)) {
    throw UsageError("--with-watch " + Shown(*options.withWatch) + " holds no watch: its watch.jsonl is missing");
  }
  PrepareBundleFolder(folder);
  if (options.zip) fs::remove(ArchivePath(folder), error);
  WriteWhole(folder / "summary.txt", "Wi-Fi support bundle: INCOMPLETE: collection did not finish\n");

  BundleRun run;
  bool pathsRedacted = false;
  run.providerName = loaded.info.displayName.empty() ? loaded.info.name : loaded.info.displayName;
  run.providerPath = ProviderPath(options.session).u16string();
  run.providerVersion = loaded.session.provider().FileVersion();
  MarkStart(run);
  try {
    interruption.Check();
    const ProviderLibrary& provider = loaded.session.provider();
    provider.SetCapabilities(loaded.capabilities.Text().c_str());
    const OfferedCapability* genreg = loaded.capabilities.Find(u"GENREG");
    CollectedReport report;
    {
      const TempFolderForReport temp(genreg != nullptr && wifi::DecimalToInt(genreg->value) != 0);
      try {
        report = ReportBuffer(loaded.info.estimatedReportSize).Collect(provider);
        progress.Finish();
        run.calls = report.calls;
        // Where the provider found it: it is loaded in this process now.
        run.adapterLibrary = IdentifyLoadedModule(u"SolviApi.dll");
        run.haveReport = true;
        run.report = std::move(report.text);

        std::string document = XmlDocument(run.report);
        run.document = ReadReportDocument(document);
        // The files are found where the report names them, before any
        // redaction of their paths.
        run.files = NamedFiles(run.document, run.report);
        interruption.Check();
        if (redacting != nullptr) {
          redacting->Learn(run.report, run.document, run.files);
          run.report = redacting->Report(run.report);
          document = XmlDocument(run.report);
          run.document = ReadReportDocument(document);
        }
        WriteWhole(folder / "report.xml", document);
        run.facts = run.document.root ? ReadFacts(*run.document.root) : ReadFactsFromText(run.report);
        const std::string collecting = redacting ? "Redacting the files into " : "Copying the files into ";
        progress.Begin(collecting + Shown(folder / "files"));
        CollectFiles(
            run.files, folder / "files", redacting, [&] { interruption.Check(); },
            [&](const CollectProgress& step) {
              progress.Update(collecting + Shown(folder / "files") + ": " + std::to_string(step.files) + " of " +
                              std::to_string(step.totalFiles) + " files, " + Amount(step.bytes) + " of " +
                              Amount(step.totalBytes));
            });
        progress.Finish();
        pathsRedacted = true;  // by CollectFiles, once it is done
        if (options.withWatch) AddWatch(run, *options.withWatch, folder, redacting);
        run.findings = FindFindings({run.document, run.report, run.files});
      } catch (const HostError& failure) {
        if (failure.code() == kExitInterrupted) RemoveProvidersOwn(run.files);
        throw;
      }
    }
    AddHistory(options, folder, run, redacting);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FinishBundle(run, folder, redacting, pathsRedacted);
    if (options.zip) Archive(folder, run.files, progress, interruption);
  } catch (const HostError& failure) {
    progress.Finish();
    run.failure = failure.what();
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    try {
      FinishBundle(run, folder, redacting, pathsRedacted);
    } catch (const HostError&) {
      // The folder already says "INCOMPLETE"; the first failure is the one to tell.
    }
    throw;
  }
  return kExitSuccess;
}

}  // namespace ulhost
