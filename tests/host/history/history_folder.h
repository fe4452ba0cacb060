// A recording folder of the test's own, and segment lines written by hand.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/history/history_time.h"
#include "host/history/segment_files.h"

namespace ulhost::history {

class HistoryFolder {
 public:
  explicit HistoryFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("ulhost-" + name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~HistoryFolder() { std::filesystem::remove_all(path_); }
  HistoryFolder(const HistoryFolder&) = delete;
  HistoryFolder& operator=(const HistoryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Appends the text as it stands: a test writes a line cut short by leaving out its end.
  void Append(WallMs hour, const std::string& text) const {
    std::ofstream(path_ / SegmentName(hour), std::ios::binary | std::ios::app) << text;
  }

  std::vector<std::string> Lines(WallMs hour) const {
    std::ifstream file(path_ / SegmentName(hour), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::filesystem::path path_;
};

// 2026-12-25T00:00:00Z, and a time that many hours, minutes and seconds after it.
inline WallMs At(int hours, int minutes = 0, double seconds = 0) {
  return *ParseIsoUtc("2026-12-25T00:00:00Z") + hours * kHourMs + minutes * 60'000LL +
         static_cast<WallMs>(seconds * 1000);
}

inline std::string SampleJson(WallMs time, bool associated, int rssi, const std::string& bssid = "00:1B:2F:6A:10:C2",
                              int channel = 11, const std::string& adapter = "Wi-Fi") {
  std::ostringstream line;
  line << R"({"type":"sample","time":")" << IsoUtc(time) << R"(","adapterIndex":1,"adapter":")" << adapter
       << R"(","associated":)" << (associated ? "true" : "false") << R"(,"rssiDbm":)" << rssi
       << R"(,"quality":50,"bssid":")" << bssid << R"(","channel":)" << channel << R"(,"txRetriesPct":3})";
  return line.str() + "\n";
}

inline std::string HeaderJson(WallMs started, long long intervalMs, int utcOffsetMinutes = 0) {
  return R"({"type":"history","schema":1,"startedAt":")" + IsoUtc(started) + R"(","intervalMs":)" +
         std::to_string(intervalMs) + R"(,"utcOffsetMinutes":)" + std::to_string(utcOffsetMinutes) + "}\n";
}

inline std::string GapJson(const char* kind, WallMs from, WallMs to) {
  return R"({"type":"event","kind":")" + std::string(kind) + R"(","time":")" + IsoUtc(to) + R"(","offSince":")" +
         IsoUtc(from) + R"(","adapterIndex":null,"adapter":null,"text":"gap"})" + "\n";
}

}  // namespace ulhost::history
