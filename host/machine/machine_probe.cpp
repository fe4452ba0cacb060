#include "host/machine/machine_probe.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <vector>

#include "base/utf8_text.h"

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

FileIdentity IdentifyFile(const std::filesystem::path& path) {
  FileIdentity file{path.u16string(), {}};
  DWORD ignored = 0;
  std::vector<BYTE> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
  if (block.empty() || !GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) {
    return file;
  }
  void* value = nullptr;
  UINT size = 0;
  if (VerQueryValueW(block.data(), L"\\", &value, &size) && size >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    file.fileVersion =
        std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
        std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
  }
  return file;
}

FileIdentity IdentifyLoadedModule(std::u16string_view name) {
  const std::wstring wide(name.begin(), name.end());
  const HMODULE module = GetModuleHandleW(wide.c_str());
  if (module == nullptr) return {};
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return IdentifyFile(std::filesystem::path(path.data(), path.data() + length));
    path.resize(path.size() * 2);
  }
}

std::string NewBundleId() {
  GUID guid{};
  if (FAILED(CoCreateGuid(&guid))) return {};
  char text[40];
  std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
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
