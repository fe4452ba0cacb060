// The redaction natively, optimised, without Wine: a log of the redaction
// benchmark's kind (every line a network name, a BSSID, two IPv4 addresses
// and a version) redacted against a report of 6 and of 256 networks, and a
// report of 20 adapters x 256 networks redacted as the bundle's report.
// Min, median and max of the rounds; WIFI_BENCH_LOG_MB and
// WIFI_BENCH_ROUNDS change the log's size (default 100 MB) and the rounds (3).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/utf8_text.h"
#include "host/reading/report_document.h"
#include "host/redaction/markup_redaction.h"
#include "host/redaction/redactor.h"
#include "host/redaction/text_file.h"
#include "tests/bench/spread.h"
#include "tests/host/redaction/folded_hash.h"
#include "tests/host/redaction/icu_unicode_text.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The log is ASCII, which the ANSI code page is never asked for.
class NoAnsi final : public ulhost::AnsiCodec {
 public:
  std::optional<std::u16string> Decode(std::string_view) const override { return std::nullopt; }
  std::optional<std::string> Encode(std::u16string_view) const override { return std::nullopt; }
};

std::size_t Setting(const char* name, std::size_t otherwise) {
  const char* value = std::getenv(name);
  return value ? static_cast<std::size_t>(std::strtoull(value, nullptr, 10)) : otherwise;
}

// A report as the provider writes one: per adapter its MAC address, driver
// version, networks in range and TCP/IP settings.
std::string Report(int adapters, int networks) {
  std::string xml = "<?xml version=\"1.0\"?><WiFiReport>";
  char line[256];
  for (int a = 0; a < adapters; ++a) {
    std::snprintf(line, sizeof line,
                  "<Adapter><MACAddress>00:1B:21:7A:%02X:C4</MACAddress><Driver>12.4.0.21</Driver>"
                  "<CurrentProfile><ProfileName>Branch Office %d-0</ProfileName><SSID>Branch Office %d-0</SSID>"
                  "</CurrentProfile><ScanList>",
                  a, a, a);
    xml += line;
    for (int k = 0; k < networks; ++k) {
      std::snprintf(line, sizeof line,
                    "<Network><SSID>Branch Office %d-%d</SSID><BSSID>9C:B6:%02X:%02X:%02X:07</BSSID>"
                    "<RSSI>%d</RSSI><Channel>%d</Channel></Network>",
                    a, k, a, k >> 8, k & 255, -40 - k % 50, 1 + k % 11);
      xml += line;
    }
    xml +=
        "</ScanList><TCPIPInfo><IPAddress>172.20.4.9</IPAddress><SubnetMask>255.255.255.0</SubnetMask>"
        "<DefaultGateway>172.20.4.1</DefaultGateway><PrimaryDNS>172.20.8.8</PrimaryDNS>"
        "<Domain>branch.example</Domain></TCPIPInfo></Adapter>";
  }
  return xml + "</WiFiReport>";
}

void WriteLog(const fs::path& path, std::size_t bytes) {
  static const char* const kWords[] = {"scan",        "complete", "roam",    "candidate", "beacon", "lost", "retry",
                                       "association", "state",    "changed", "driver",    "event",  "queue"};
  std::mt19937 random(2);
  const auto word = [&] { return kWords[random() % std::size(kWords)]; };
  std::string block;
  char line[512];
  for (int i = 0; i < 20000; ++i) {
    const unsigned k = random() % 256;
    const char* const first = word();
    const char* const second = word();
    const char* const third = word();
    std::snprintf(line, sizeof line,
                  "2026-12-25 09:%02d:%02d.%03d [wlan] %s %s 'Branch Office 0-%u' bssid 9c:b6:00:%02x:%02x:07 "
                  "ip 172.20.4.%u gw 172.20.4.1 rssi -%u fw 12.4.0.21 %s\r\n",
                  i % 60, i * 7 % 60, i % 1000, first, second, k, k >> 8, k & 255, k % 250 + 1, 40 + k % 50, third);
    block += line;
  }
  std::ofstream out(path, std::ios::binary);
  for (std::size_t written = 0; written < bytes; written += block.size()) out << block;
}

ulhost::Redactor Learned(const ulhost::IcuUnicodeText& unicode,
                         const std::shared_ptr<const ulhost::UnicodeTables>& tables, const std::string& report) {
  ulhost::Redactor redactor(ulhost::FoldedHash, unicode,
                            {u"jdoe", u"DESKTOP-7QK2", u"corp.example", u"C:\\Users\\jdoe", u"CORP", {u"Jane Doe"}},
                            tables);
  const ulhost::ReportDocument document = ulhost::ReadReportDocument(report);
  if (document.root) redactor.Learn(*document.root);
  return redactor;
}

void Print(const char* label, const std::vector<double>& seconds, double megabytes) {
  const wifi::bench::Spread s = wifi::bench::SpreadOf(seconds);
  if (megabytes > 0) {
    std::printf("%-34s %8.3f %8.3f %8.3f s   %7.1f / %7.1f / %7.1f MB/s (from min / median / max)\n", label, s.min,
                s.median, s.max, megabytes / s.min, megabytes / s.median, megabytes / s.max);
  } else {
    std::printf("%-34s %8.3f %8.3f %8.3f s\n", label, s.min, s.median, s.max);
  }
}

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main() {
  const std::size_t megabytes = Setting("WIFI_BENCH_LOG_MB", 100);
  const std::size_t rounds = std::max<std::size_t>(1, Setting("WIFI_BENCH_ROUNDS", 3));
  std::printf("built with %s\n", WIFI_BENCH_BUILD);
  const ulhost::IcuUnicodeText unicode;
  const auto tables = std::make_shared<const ulhost::UnicodeTables>(unicode);
  const NoAnsi ansi;
  const fs::path folder = fs::temp_directory_path() / ("redaction_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path log = folder / "SolviLog.log", out = folder / "out.log";
  WriteLog(log, megabytes << 20);
  const double logMb = static_cast<double>(fs::file_size(log)) / 1e6;
  std::printf("a log of %.0f MB, min / median / max of %zu rounds\n", logMb, rounds);

  for (const int networks : {6, 256}) {
    std::vector<double> learning, redacting;
    for (std::size_t r = 0; r < rounds; ++r) {
      ulhost::Redactor redactor = Learned(unicode, tables, Report(1, networks));
      Clock::time_point start = Clock::now();
      const ulhost::ExaminedFile examined = ulhost::LearnFromTextFile(log, redactor, ansi);
      learning.push_back(Since(start));
      start = Clock::now();
      const ulhost::TextFileResult result =
          ulhost::RedactTextFile(log, out, redactor, ansi, ulhost::TextForm::Plain, &examined);
      redacting.push_back(Since(start));
      if (result.outcome != ulhost::TextFileOutcome::Redacted) {
        std::printf("FAILED: the log was not redacted (%s)\n", result.detail.c_str());
        return 1;
      }
    }
    const std::string label = std::to_string(networks) + " names: ";
    Print((label + "learning from the log").c_str(), learning, logMb);
    Print((label + "redacting the log").c_str(), redacting, logMb);
  }

  // The report of 20 adapters x 256 networks, as the bundle redacts it.
  const std::string fleet = Report(20, 256);
  const std::u16string fleetText = *wifi::DecodeUtf8(fleet);
  std::vector<double> fleetSeconds;
  for (std::size_t r = 0; r < rounds; ++r) {
    const Clock::time_point start = Clock::now();
    ulhost::Redactor redactor = Learned(unicode, tables, fleet);
    const std::u16string redacted = ulhost::RedactMarkup(redactor, fleetText, ulhost::MarkupKind::Report);
    fleetSeconds.push_back(Since(start));
    if (redacted.find(u"Branch Office") != std::u16string::npos) {
      std::printf("FAILED: a network name survived the report's redaction\n");
      return 1;
    }
  }
  Print("20 x 256 report: learned and redacted", fleetSeconds, 0);
  fs::remove_all(folder);
  return 0;
}
