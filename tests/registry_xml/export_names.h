// The keys and values a registry export holds, read back by name, for the
// checks that an export left nothing out.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host/reading/report_document.h"

namespace wifi::testing {

struct ExportNames {
  std::vector<std::u16string> keys, values;  // each sorted
};

// The element of the key at `path` below the document's root element, one
// "Registry_Key" per component; null when the export lacks it.
inline const ulhost::XmlElement* KeyElement(const ulhost::XmlElement& root,
                                            std::initializer_list<std::u16string_view> path) {
  const ulhost::XmlElement* at = &root;
  for (std::u16string_view component : path) {
    const ulhost::XmlElement* next = nullptr;
    for (const ulhost::XmlElement* key : at->Children(u"Registry_Key")) {
      if (const std::u16string* name = key->Attribute(u"name"); name != nullptr && *name == component) next = key;
    }
    if (next == nullptr) return nullptr;
    at = next;
  }
  return at;
}

inline void CollectNames(const ulhost::XmlElement& key, ExportNames& names) {
  for (const ulhost::XmlElement& child : key.children) {
    const std::u16string* name = child.Attribute(u"name");
    if (name == nullptr) continue;
    if (child.name == u"Registry_Value") names.values.push_back(*name);
    if (child.name == u"Registry_Key") {
      names.keys.push_back(*name);
      CollectNames(child, names);
    }
  }
}

// Every key and value below `key`, at any depth.
inline ExportNames NamesBelow(const ulhost::XmlElement& key) {
  ExportNames names;
  CollectNames(key, names);
  std::sort(names.keys.begin(), names.keys.end());
  std::sort(names.values.begin(), names.values.end());
  return names;
}

}  // namespace wifi::testing
