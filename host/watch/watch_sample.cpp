#include "host/watch/watch_sample.h"

#include "host/reading/report_facts.h"

namespace ulhost::watch {

std::vector<WatchSample> ReadSamples(const XmlElement& report, const SampleTime& when) {
  std::vector<WatchSample> samples;
  for (const XmlElement* adapter : report.Children(u"Adapter")) {
    WatchSample sample;
    sample.when = when;
    sample.adapter = samples.size();
    sample.title = AdapterTitle(*adapter, sample.adapter);
    sample.named = !IdentityText(*adapter, u"AdapterName").empty();
    sample.link = ReadLinkFacts(*adapter);
    sample.scanned = adapter->Child(u"ScanList") != nullptr;
    for (const XmlElement& section : adapter->children) {
      if (section.Child(u"UL_ERROR") != nullptr) sample.failingSections.push_back(section.name);
    }
    samples.push_back(std::move(sample));
  }
  return samples;
}

void CarryForward(WatchSample& sample, const WatchSample& before) {
  if (!sample.named && before.named) {
    sample.title = before.title;
    sample.named = true;
  }
  if (!sample.scanned && sample.link.associated == true && before.link.network &&
      sample.link.profileSsid == before.link.profileSsid) {
    sample.link.network = before.link.network;
  }
}

}  // namespace ulhost::watch
