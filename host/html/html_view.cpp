#include "host/html/html_view.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "base/utf8_text.h"
#include "host/common/markup.h"
#include "host/facts/installed_products.h"
#include "host/html/html_adapter_card.h"
#include "host/html/html_parts.h"
#include "host/machine/machine_identity.h"
#include "wifi_version.h"

namespace ulhost {
namespace {

using namespace html;

constexpr const char* kStyle = R"css(
:root{--ink:#1d2330;--muted:#5d6677;--line:#dfe3ea;--paper:#fff;--ground:#f3f5f8;--accent:#2563c9;
--good:#1f8a4c;--fair:#c98a12;--poor:#c23b32;--tx:#2563c9;--rx:#17a398}
*{box-sizing:border-box}
body{margin:0;font:14px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"Helvetica Neue",Arial,sans-serif;
color:var(--ink);background:var(--ground)}
main{max-width:1180px;margin:0 auto;padding:20px 24px 40px}
header.top{background:#18243a;color:#fff;padding:18px 24px}
header.top .inner{max-width:1180px;margin:0 auto;display:flex;flex-wrap:wrap;gap:8px 32px;align-items:baseline}
header.top h1{margin:0;font-size:22px;font-weight:650;letter-spacing:.2px}
header.top .meta{color:#c5cee0;font-size:13px}
header.top .meta b{color:#fff;font-weight:600}
header.top dl.identity{flex-basis:100%;display:grid;grid-template-columns:repeat(auto-fit,minmax(260px,1fr));
gap:2px 24px;margin:4px 0 0;color:#c5cee0;font-size:12px}
header.top dl.identity div{display:flex;gap:8px;min-width:0}header.top dl.identity dt{color:#8f9bb3;white-space:nowrap}
header.top dl.identity dd{color:#fff;overflow-wrap:anywhere;min-width:0}
h2{font-size:19px;margin:0 0 2px}
h3{font-size:13px;text-transform:uppercase;letter-spacing:.6px;color:var(--muted);margin:0 0 8px}
.card{background:var(--paper);border:1px solid var(--line);border-radius:10px;padding:18px 20px;margin:18px 0;
box-shadow:0 1px 2px rgba(20,30,50,.05)}
.sub{color:var(--muted);margin:0 0 14px}
.grid{display:grid;grid-template-columns:repeat(auto-fit,minmax(200px,1fr));gap:14px;margin-bottom:14px}
.panel{border:1px solid var(--line);border-radius:8px;padding:12px 14px}
.grid.adapter-top{grid-template-columns:1.7fr 1fr 1.15fr 1.15fr}
@media (max-width:900px){.grid.adapter-top{grid-template-columns:1fr 1fr}}
dl{display:grid;grid-template-columns:max-content 1fr;gap:3px 12px;margin:0}
dt{color:var(--muted)}dd{margin:0;overflow-wrap:anywhere}
.mono,.mono *{font-family:ui-monospace,"Cascadia Mono",Consolas,"DejaVu Sans Mono",monospace;font-size:12.5px}
.badge{display:inline-block;border-radius:999px;padding:1px 9px;font-size:12px;font-weight:600;margin:0 4px 4px 0;
background:#e8ecf3;color:var(--ink)}
.badge.good{background:#dcf3e5;color:#14663a}.badge.bad{background:#fbe1df;color:#932a22}
.banner{border-radius:10px;padding:12px 16px;margin:18px 0;font-weight:500}
.banner.bad{background:#fbe1df;border:1px solid #efb4ae;color:#7d2019}
.banner.warn{background:#fff3d6;border:1px solid #f0d48c;color:#6b4a00}
.findings ul{list-style:none;padding:0;margin:0}.findings li{margin:6px 0}.findings .where{font-weight:600}
.findings .evidence{color:var(--muted);margin:2px 0 0 4px}
.findings ul.consequences{margin:2px 0 0 18px;list-style:disc;padding-left:14px}.findings ul.consequences li{margin:1px 0}
.findings .next{margin:2px 0 0 4px;font-style:italic}.badge.warn{background:#fff3d6;color:#6b4a00}
.errors{background:#fff6f5;border-color:#efb4ae}
.errors li{margin:3px 0}.errors .where{font-weight:600}
table{border-collapse:collapse;width:100%}.scroll{overflow-x:auto;max-width:100%}
th,td{text-align:left;padding:5px 8px;border-bottom:1px solid var(--line);vertical-align:middle}
th{font-size:12px;color:var(--muted);font-weight:600;text-transform:uppercase;letter-spacing:.4px}
tbody tr:nth-child(even){background:#fafbfc}
td.num,th.num{text-align:right;font-variant-numeric:tabular-nums}
.hidden{color:var(--muted);font-style:italic}
.charts{display:grid;grid-template-columns:repeat(auto-fit,minmax(320px,1fr));gap:14px;margin:14px 0}
svg text{font:11px system-ui,sans-serif;fill:var(--muted)}
.chips span{display:inline-block;border:1px solid var(--line);border-radius:6px;padding:0 6px;margin:0 4px 4px 0;
font-size:12px}
.chips span.off{color:#9aa3b2;text-decoration:line-through}
pre.raw{white-space:pre-wrap;overflow-wrap:anywhere;background:#fafbfc;border:1px solid var(--line);
border-radius:8px;padding:12px;max-height:none}
.legend i{display:inline-block;width:10px;height:10px;border-radius:2px;margin:0 4px 0 10px}
a{color:var(--accent)}
footer{color:var(--muted);font-size:12px;text-align:center;margin-top:24px}
@media print{body{background:#fff;font-size:11.5px}header.top{background:#fff;color:#000;border-bottom:2px solid #000}
header.top .meta,header.top .meta b{color:#000}.card{box-shadow:none;break-inside:avoid;page-break-inside:avoid}
main{max-width:none;padding:0}a{color:inherit;text-decoration:none}}
)css";

// A path segment of a link into files/: every byte that is not plainly safe
// is percent-encoded, so a name cannot end the attribute or the path.
std::string LinkPath(std::u16string_view name) {
  std::string out;
  for (const unsigned char c : wifi::Utf16ToUtf8(name)) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

// The installer's own forms beside a reading of them: InstallDate is
// YYYYMMDD, Version a number of major << 24, minor << 16 and build.
std::u16string Readable(std::u16string_view name, const std::u16string& value) {
  const auto number = Integer(value);
  if (name == u"InstallDate" && value.size() == 8 && number) {
    return value.substr(0, 4) + u"-" + value.substr(4, 2) + u"-" + value.substr(6, 2) + u" (" + value + u")";
  }
  if (name == u"Version" && number && *number >= 0 && *number <= 0xFFFFFFFFLL) {
    const auto version = static_cast<unsigned long long>(*number);
    return wifi::Utf8ToUtf16(std::to_string(version >> 24) + "." + std::to_string((version >> 16) & 0xFF) + "." +
                             std::to_string(version & 0xFFFF)) +
           u" (" + value + u")";
  }
  return value;
}

void ProductPanels(std::string& out, const std::vector<ProductProperties>& products) {
  for (const ProductProperties& product : products) {
    if (product.empty()) continue;
    Fields fields;
    for (const auto& [name, value] : product) fields.push_back({wifi::Utf16ToUtf8(name), Readable(name, value)});
    out += "<div class=\"panel\">";
    DefinitionList(out, fields);
    out += "</div>";
  }
}

void InstallationCard(std::string& out, const XmlElement& root) {
  const InstalledProducts installed = ReadInstalledProducts(root);
  if (installed.empty()) return;
  out +=
      "<section class=\"card\"><h2>Installation</h2><p class=\"sub\">What Windows Installer knows about the "
      "wireless software.</p>";
  for (const UpgradeProducts& upgrade : installed.upgrades) {
    out += "<h3>Upgrade code <span class=\"mono\">" + H(upgrade.code) + "</span></h3><div class=\"grid\">";
    ProductPanels(out, upgrade.products);
    out += "</div>";
  }
  if (!installed.products.empty()) {
    out += "<h3>Products</h3><div class=\"grid\">";
    ProductPanels(out, installed.products);
    out += "</div>";
  }
  out += "</section>";
}

std::string Size(std::uintmax_t bytes) {
  char text[32];
  if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%ju B", bytes);
  } else {
    std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024);
  }
  return text;
}

void FilesCard(std::string& out, const std::vector<BundleFile>& files) {
  out += "<section class=\"card\"><h2>Collected files</h2>";
  if (files.empty()) {
    out += "<p class=\"hidden\">The report names no files.</p></section>";
    return;
  }
  out +=
      "<div class=\"scroll\"><table class=\"files\"><thead><tr><th>Original path</th><th>In the bundle</th><th class=\"num\">Size</th>"
      "<th>Note</th></tr></thead><tbody>";
  for (const BundleFile& file : files) {
    out += "<tr><td class=\"mono\">" + H(file.original) + "</td><td class=\"mono\">";
    if (file.collected()) {
      out += "<a href=\"files/" + LinkPath(file.bundleName) + "\">" + H(file.bundleName) + "</a>";
    } else {
      out += Badge(false, "missing");
    }
    out += "</td><td class=\"num\">" + (file.collected() ? Size(file.size) : std::string()) + "</td><td>";
    if (file.styleSheet) out += "style sheet ";
    if (file.removed) out += "made for this report, original removed ";
    out += EscapeHtml(std::string_view(file.problem == "missing" ? std::string() : file.problem));
    out += "</td></tr>";
  }
  out += "</tbody></table></div></section>";
}

std::string Known(const std::string& text) { return text.empty() ? "unknown" : EscapeHtml(std::string_view(text)); }

// Which bundle, machine and build: what ties the page to them.
void IdentityBlock(std::string& out, const BundleRun& run) {
  const MachineIdentity& machine = run.machine;
  const auto uptime = static_cast<long long>(machine.uptimeSeconds);
  const auto item = [&](const char* label, const std::string& value, const char* id) {
    out += std::string("<div><dt>") + label + "</dt><dd id=\"" + id + "\">" + value + "</dd></div>";
  };
  out += "<dl class=\"identity mono\">";
  item("Bundle id", Known(run.bundleId), "bundle-id");
  item("Collected at", EscapeHtml(std::string_view(run.collected.shown)) + " (" + Known(machine.timeZone) + ")",
       "collected-at");
  item("Machine", EscapeHtml(std::string_view(MachineText(machine))), "machine");
  item("Windows",
       Known(machine.windowsVersion) + ", up " + std::to_string(uptime / 86400) + " d " +
           std::to_string(uptime / 3600 % 24) + " h " + std::to_string(uptime / 60 % 60) + " min",
       "windows");
  item("Provider",
       (run.providerVersion.empty() ? std::string("no version") : Known(run.providerVersion)) + " &middot; " +
           H(run.providerPath),
       "provider");
  item("Adapter API",
       run.adapterLibrary.path.empty()
           ? std::string("not loaded")
           : (run.adapterLibrary.fileVersion.empty() ? std::string("no version")
                                                     : Known(run.adapterLibrary.fileVersion)) +
                 " &middot; " + H(run.adapterLibrary.path),
       "adapter-library");
  item("ulhost", WIFI_VERSION, "tool");
  out += "</dl>";
}

void FindingsCard(std::string& out, const std::vector<Finding>& findings) {
  out += "<section class=\"card findings\" id=\"findings\"><h2>Findings</h2>";
  if (findings.empty()) {
    out += "<p class=\"sub none\">None: nothing in the report points to a problem.</p></section>";
    return;
  }
  out += "<ul>";
  for (const Finding& finding : findings) {
    const std::string severity(SeverityName(finding.severity));
    out += "<li class=\"finding " + severity + "\" data-rule=\"" + std::string(finding.rule) +
           "\"><span class=\"badge " + (finding.severity == Severity::Serious ? "bad" : "warn") + "\">" + severity +
           "</span> ";
    if (finding.adapter) out += "<span class=\"where\">" + H(finding.adapterTitle) + ":</span> ";
    out += EscapeHtml(finding.message) + "<div class=\"evidence mono\">" +
           EscapeHtml(std::string_view(finding.evidence)) + "</div>";
    if (!finding.consequences.empty()) {
      out += "<ul class=\"consequences\">";
      for (const Consequence& consequence : finding.consequences) {
        out += "<li data-rule=\"" + std::string(consequence.rule) + "\">and so: " + EscapeHtml(consequence.message) +
               " <span class=\"evidence mono\">" + EscapeHtml(std::string_view(consequence.evidence)) + "</span></li>";
      }
      out += "</ul>";
    }
    if (!finding.next.empty()) out += "<div class=\"next\">Check next: " + EscapeHtml(finding.next) + "</div>";
    out += "</li>";
  }
  out += "</ul></section>";
}

void ErrorsCard(std::string& out, const ReportFacts& facts) {
  if (facts.errors.empty()) return;
  out += "<section class=\"card errors\"><h2>Errors in the report</h2><ul>";
  for (const ReportError& error : facts.errors) {
    out += "<li><span class=\"where\">" + H(error.where) + ":</span> " +
           EscapeHtml(std::string_view(ErrorMessage(error))) + "</li>";
  }
  out += "</ul></section>";
}

}  // namespace

std::string RenderHtml(const BundleRun& run) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>Wi-Fi support report: " +
      H(run.providerName) + "</title><style>";
  out += kStyle;
  out +=
      "</style></head><body><header class=\"top\"><div class=\"inner\"><h1>Wi-Fi support report</h1>"
      "<div class=\"meta\">Provider <b>" +
      H(run.providerName) + "</b> &middot; collected <b>" + EscapeHtml(std::string_view(run.collected.shown)) +
      "</b> &middot; ";
  const std::size_t adapters = run.facts.adapters.size();
  out += "<b>" + std::to_string(adapters) + "</b> adapter" + (adapters == 1 ? "" : "s") + " &middot; <b>" +
         std::to_string(run.facts.errors.size()) + "</b> error" + (run.facts.errors.size() == 1 ? "" : "s") + "</div>";
  IdentityBlock(out, run);
  out += "</div></header><main>";

  if (!run.failure.empty()) {
    out +=
        "<div class=\"banner bad\">This bundle is incomplete: " + EscapeHtml(std::string_view(run.failure)) + "</div>";
  }
  if (run.redaction) {
    std::string kinds;
    for (const RedactionNote::Kind& kind : run.redaction->kinds)
      kinds += (kinds.empty() ? "" : ", ") + std::string(kind.name);
    out +=
        "<div class=\"banner warn\" id=\"redacted\">Redacted: personal data in this bundle stands replaced by "
        "pseudonyms (" +
        EscapeHtml(std::string_view(kinds.empty() ? std::string("nothing was found") : kinds)) +
        "); the same value has the same pseudonym throughout.</div>";
  }
  if (run.haveReport && !run.document.root) {
    out += "<div class=\"banner warn\" id=\"not-well-formed\">The report is not well-formed XML (" +
           EscapeHtml(std::string_view(ProblemAndPlace(run.document))) + "). It is shown below as it came.</div>";
  }
  if (run.haveReport) FindingsCard(out, run.findings);
  if (std::find(run.watchFiles.begin(), run.watchFiles.end(), u"watch/watch.html") != run.watchFiles.end()) {
    out +=
        "<div class=\"banner warn\" id=\"watch\">This bundle holds a watch of the link: <a href=\"watch/watch.html\">"
        "watch/watch.html</a> (from " +
        H(run.watchSource) + ").</div>";
  }
  ErrorsCard(out, run.facts);

  if (run.document.root) {
    std::size_t index = 0;
    for (const XmlElement* adapter : run.document.root->Children(u"Adapter")) AdapterCard(out, *adapter, index++);
    if (run.facts.noAdapter) {
      out +=
          "<section class=\"card\"><h2>No adapters</h2><p class=\"sub\">The provider found no adapter list.</p></section>";
    }
    InstallationCard(out, *run.document.root);
  }
  FilesCard(out, run.files);
  if (run.haveReport && !run.document.root) {
    out += "<section class=\"card\"><h2>Raw report</h2><pre class=\"raw mono\">" + H(run.report) + "</pre></section>";
  }
  // What the bundle's folder holds beside the page, as far as this run wrote it.
  std::string beside = run.haveReport ? "report.xml, report.json, summary.txt" : "report.json, summary.txt";
  if (std::any_of(run.files.begin(), run.files.end(), [](const BundleFile& file) { return file.collected(); })) {
    beside += " and files/";
  }
  out += "<footer>ulhost " WIFI_VERSION " &middot; bundle " + Known(run.bundleId) + " &middot; " + beside +
         " stand beside this page in its bundle</footer></main></body></html>\n";
  return out;
}

}  // namespace ulhost
