/*
 * Reads the wall clock, the time since boot and the time awake, all brought to milliseconds, and
 * dates the last wake by combining two of them.
 */
#include <windows.h>

#include "host/history/system_clocks.h"
#include "platform/win32/win32_handles.h"

namespace ulhost::history {
namespace {

// 100-nanosecond units from 1601 to 1970.
constexpr std::int64_t kUnixEpochUnits = 116'444'736'000'000'000LL;

WallMs WallNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const std::int64_t units = static_cast<std::int64_t>((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
  // 10'000 units of 100 ns make one millisecond.
  return (units - kUnixEpochUnits) / 10'000;
}

}  // namespace

ClockReading ReadSystemClocks() {
  ULONGLONG awake = 0;
  QueryUnbiasedInterruptTime(&awake);
  // GetTickCount64 goes on counting through sleep and the unbiased time does not, so the two drift
  // apart by the time slept.
  return {WallNow(), static_cast<std::int64_t>(GetTickCount64()), static_cast<std::int64_t>(awake / 10'000)};
}

std::optional<WallMs> LastResume() {
  // The power library is loaded from the system folder only, and only
  // where its call exists.
  using PowerInformation = LONG(WINAPI*)(int, void*, ULONG, void*, ULONG);
  // Static, so the library is loaded once and the outcome, also a failure, holds for later calls.
  static const wifi::platform::win32::UniqueModule power(LoadLibraryExW(L"powrprof.dll", nullptr,
                                                                        LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (!power) return std::nullopt;
  const auto call = reinterpret_cast<PowerInformation>(
      reinterpret_cast<void*>(GetProcAddress(power.get(), "CallNtPowerInformation")));
  constexpr int kLastWakeTime = 14;
  ULONGLONG wake = 0;  // interrupt time, 100 ns since boot, sleep included
  if (call == nullptr || call(kLastWakeTime, nullptr, 0, &wake, sizeof wake) != 0 || wake == 0) return std::nullopt;
  // A tick count of 5,000,000 ms and a wake at 4,900,000 ms give 100,000 ms, taken off the present
  // wall time.
  const std::int64_t sinceWake = static_cast<std::int64_t>(GetTickCount64()) - static_cast<std::int64_t>(wake / 10'000);
  if (sinceWake < 0) return std::nullopt;
  return WallNow() - sinceWake;
}

int UtcOffsetMinutes() {
  TIME_ZONE_INFORMATION zone{};
  const DWORD which = GetTimeZoneInformation(&zone);
  LONG bias = zone.Bias;
  if (which == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
  if (which == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  // Windows gives UTC less local time, hence the sign: a Bias of -60 with a DaylightBias of -60
  // gives 120.
  return static_cast<int>(-bias);
}

}  // namespace ulhost::history
