// The registry walk: one key, named by its full path, and everything below
// it, written into a registry XML document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/owners.h"
#include "platform/port.h"
#include "registry_xml/registry_xml_writer.h"
#include "registry_xml/value_reading.h"

namespace wifi {

// Keys walked in this process, by every walk; every 50th lets one message of
// the calling thread's queue through.
extern std::int32_t keysVisited;

// Windows keeps every key within this many levels, its hive's included; a
// registry that goes deeper (Wine's does) is written down to it, so that the
// document stays one that readers take and of a size that grows with the
// keys, not with the square of their depth.
inline constexpr std::size_t kMostKeyLevels = 512;

enum class KeyExport {
  kComplete,
  kNotFound,   // an empty path, an unknown root or a key that cannot be opened: nothing written
  kAbandoned,  // an Escape key-down, or a key whose counts cannot be had
  kCut,        // written whole but for the keys below kMostKeyLevels
};

class RegistryXmlExporter {
 public:
  // `keyPath` is a root name (any case, written as it stands) and subkey
  // names separated by backslashes, in the ANSI code page.
  KeyExport ExportKey(platform::Port& port, RegistryXmlWriter& writer, std::string_view keyPath) const;

  // Writes the open `key`'s values and subtree, `levelsBelow` levels of
  // subkeys at most, into the element the caller has open. Every element
  // opened is closed again, an abandoned walk's included, so the document
  // stays well-formed.
  KeyExport ExportTree(platform::Port& port, RegistryXmlWriter& writer, platform::KeyHandle top,
                       std::size_t levelsBelow) const;

 private:
  // A key whose element is written and whose subkeys are being walked.
  struct WalkedKey {
    platform::RegistryKey owned;  // empty for the top key, which the caller owns
    platform::KeyHandle key;
    platform::KeyCounts counts;
    std::uint32_t nextIndex;
    bool opened;  // a start tag was written, so an end tag is due
  };
  struct Subkey {
    std::u16string_view name;  // in the walk's name buffer, until the next subkey is read
    platform::RegistryKey key;
  };
  // What one walk reads its keys with: a value reader, a buffer for subkey
  // names and one for the text of a value, so that their storage serves the
  // whole walk.
  struct Walk {
    explicit Walk(platform::CodePages& codePages) : values(codePages) {}

    ValueReader values;
    std::u16string text;
    std::vector<char16_t> name;  // room for the longest subkey name met so far
  };

  // The key's element, the message check and its values; the key joins
  // `open` unless the walk is abandoned.
  bool EnterKey(platform::Port& port, RegistryXmlWriter& writer, Walk& walk, std::u16string_view keyName,
                platform::RegistryKey owned, platform::KeyHandle key, std::vector<WalkedKey>& open) const;
  static void LeaveKey(RegistryXmlWriter& writer, const WalkedKey& key);
  void WriteValues(platform::Port& port, RegistryXmlWriter& writer, Walk& walk, platform::KeyHandle key,
                   const platform::KeyCounts& counts) const;
  static std::optional<Subkey> NextSubkey(platform::Registry& registry, Walk& walk, WalkedKey& parent);
};

// The process's one exporter, created on first use. Callers hold the
// library's export lock, which lives as long as the library.
RegistryXmlExporter& SharedRegistryXmlExporter();

}  // namespace wifi
