// What ties a bundle to the machine it was collected on: the system's
// version, the machine's maker and model, how long it has been up and its
// time zone. Empty texts where the system does not say.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace ulhost {

struct MachineIdentity {
  std::string windowsVersion;  // "10.0.19045"
  std::uint32_t windowsBuild = 0;
  std::string maker;        // the BIOS's SystemManufacturer
  std::string model;        // its SystemProductName
  std::string biosVersion;  // its BIOSVersion
  double uptimeSeconds = 0;
  std::string timeZone;  // the zone's key name, "W. Europe Standard Time"
};

// "Zelqo Computers Z14, BIOS 1.07", with what the system does not give left
// out: "unknown" when it gives none of them.
inline std::string MachineText(const MachineIdentity& machine) {
  std::string text = machine.maker;
  if (!machine.model.empty()) text += (text.empty() ? "" : " ") + machine.model;
  if (!machine.biosVersion.empty()) text += (text.empty() ? "BIOS " : ", BIOS ") + machine.biosVersion;
  return text.empty() ? "unknown" : text;
}

// A library loaded by path, and the version its resource gives.
struct FileIdentity {
  std::u16string path;      // empty when it is not known
  std::string fileVersion;  // "13.5.0.112"; empty without a version resource
};

// A moment as people and machines read it, in the machine's local time.
struct LocalMoment {
  std::string iso;    // 2026-12-25T10:14:02.118+01:00
  std::string shown;  // 2026-12-25 10:14:02.118 +01:00
  int utcOffsetMinutes = 0;
};

}  // namespace ulhost
