#include "host/machine/machine_probe.h"

#include <windows.h>

#include <bcrypt.h>

#include <cstdio>
#include <vector>

#include "base/utf8_text.h"
#include "host/common/module_version.h"
#include "platform/win32/win32_handles.h"

namespace ulhost {
namespace {

std::string Narrow(const wchar_t* text) {
  return wifi::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), wcslen(text)));
}

std::string BiosText(const wchar_t* name) {
  wchar_t value[256];
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\BIOS", name, RRF_RT_REG_SZ, nullptr, value,
                   &size) != ERROR_SUCCESS) {
    return {};
  }
  return Narrow(value);
}

using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);

}  // namespace

MachineIdentity ProbeMachine() {
  MachineIdentity machine;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  if (rtlGetVersion != nullptr && rtlGetVersion(&version) == 0) {
    machine.windowsVersion = std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion) +
                             "." + std::to_string(version.dwBuildNumber);
    machine.windowsBuild = version.dwBuildNumber;
  }
  machine.maker = BiosText(L"SystemManufacturer");
  machine.model = BiosText(L"SystemProductName");
  machine.biosVersion = BiosText(L"BIOSVersion");
  machine.uptimeSeconds = static_cast<double>(GetTickCount64()) / 1000;
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  if (GetDynamicTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID) machine.timeZone = Narrow(zone.TimeZoneKeyName);
  return machine;
}

FileIdentity IdentifyLoadedModule(std::u16string_view name) {
  const std::wstring wide(name.begin(), name.end());
  const HMODULE module = GetModuleHandleW(wide.c_str());
  if (module == nullptr) return {};
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      return {std::filesystem::path(path.data(), path.data() + length).u16string(), ModuleFileVersion(module)};
    }
    path.resize(path.size() * 2);
  }
}

std::string NewBundleId() {
  // A random UUID (version 4) from the system's generator.
  unsigned char bytes[16];
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) return {};
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  std::string text;
  char digits[3];
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

LocalMoment Now() {
  FILETIME utc, local;
  GetSystemTimeAsFileTime(&utc);
  FileTimeToLocalFileTime(&utc, &local);
  const auto units = [](const FILETIME& time) {
    return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  };
  // Whole minutes: the offsets of the world's zones are.
  const long long offsetMinutes = (units(local) - units(utc)) / 600'000'000;
  SYSTEMTIME time;
  FileTimeToSystemTime(&local, &time);
  const long long magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char zone[8];
  std::snprintf(zone, sizeof zone, "%c%02lld:%02lld", offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  char iso[48], shown[48];
  std::snprintf(iso, sizeof iso, "%04u-%02u-%02uT%02u:%02u:%02u.%03u%s", time.wYear, time.wMonth, time.wDay, time.wHour,
                time.wMinute, time.wSecond, time.wMilliseconds, zone);
  std::snprintf(shown, sizeof shown, "%04u-%02u-%02u %02u:%02u:%02u.%03u %s", time.wYear, time.wMonth, time.wDay,
                time.wHour, time.wMinute, time.wSecond, time.wMilliseconds, zone);
  return {iso, shown, static_cast<int>(offsetMinutes)};
}

}  // namespace ulhost
