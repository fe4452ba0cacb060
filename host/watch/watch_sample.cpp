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
    sample.link = ReadLinkFacts(*adapter);
    for (const XmlElement& section : adapter->children) {
      if (section.Child(u"UL_ERROR") != nullptr) sample.failingSections.push_back(section.name);
    }
    samples.push_back(std::move(sample));
  }
  return samples;
}

}  // namespace ulhost::watch
