// watch.html, streamed: the page and a frame for every adapter's chart are
// opened with the first samples, and each sample appends its own marks and
// each event its own row as they happen, so the page shows every finished
// sample and event even when the watch never ends properly; until its end
// the page says it is unfinished. The end fits the time axis to what was
// recorded, labels the roams (a count where they are many) and adds the
// summary.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "host/watch/event_rules.h"
#include "host/watch/watch_summary.h"

namespace ulhost::watch {

class WatchHtml {
 public:
  // Throws HostError when the file cannot be created.
  WatchHtml(const std::filesystem::path& folder, const WatchWindow& window);

  void Samples(const std::vector<WatchSample>& samples);
  void Event(const WatchEvent& event);
  // Fits the chart to the samples taken, labels the roams and appends the
  // summary.
  void Finish(const WatchSummary& summary);

 private:
  struct Point {
    double x;
    std::optional<double> rssiY, qualityY;
  };
  struct Roam {
    double seconds;
    std::u16string from, to;
  };
  struct Chart {
    double top = 0;  // of the adapter's block
    std::optional<Point> last;
    std::vector<Roam> roams;  // the first few, for their labels
    long long roamCount = 0;
  };

  void OpenCharts(const std::vector<WatchSample>& samples);
  double X(double seconds) const;
  void Append(const std::string& markup);

  WatchWindow window_;
  std::ofstream page_;
  std::vector<Chart> charts_;
  bool chartsOpen_ = false;
  bool eventsOpened_ = false;
  double lastSeconds_ = 0;
  double height_ = 0;
};

}  // namespace ulhost::watch
