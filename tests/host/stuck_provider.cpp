// A provider that offers one capability and then never hands out a report:
// GenerateReport always asks for a buffer no larger than the one it got.
// Built once with every ordinal and once without RegisterCallbacks; once
// as a provider whose report is always the same ill-formed text, which the
// real provider never writes; a slow one, whose report call writes a
// registry export into TEMP and takes seconds to hand it over; and one whose
// report is larger than ulhost's first buffer.
#ifdef WIFI_SLOW_REPORT
#include <windows.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

constexpr char16_t kCapabilities[] =
    u"<Capabilities><Capability><Name>GENREG</Name><Value>0</Value></Capability></Capabilities>";
constexpr char16_t kInfo[] = u"<Providers><Provider><Name>Stuck</Name></Provider></Providers>";
#ifdef WIFI_ILL_FORMED_REPORT
constexpr char16_t kReport[] =
    u"<WiFiProvider>\n<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Drivers.xml</RC_FILE_TAG>"
    u"<Adapter><AdapterInfo><AdapterName>Lab & <Test></AdapterName></AdapterInfo></Adapter>\n</WiFiProvider>\n";
#endif
#ifdef WIFI_SLOW_REPORT
constexpr char16_t kReport[] =
    u"<WiFiProvider>\n<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Slow.txt</RC_FILE_TAG>\n</WiFiProvider>\n";
#endif
#ifdef WIFI_LARGE_REPORT
// Some five million characters, most of them in a comment.
constexpr char16_t kHead[] = u"<WiFiProvider>\n<NoAdapter/>\n<!--";
constexpr char16_t kTail[] = u"-->\n</WiFiProvider>\n";
constexpr std::size_t kFill = 5'000'000;
#endif

void CopyOut(const char16_t* text, std::size_t units, char16_t* buffer, std::uint64_t* length) {
  if (buffer == nullptr || length == nullptr) return;
  std::memcpy(buffer, text, units * sizeof(char16_t));
  *length = units - 1;
}

}  // namespace

extern "C" {

std::uint32_t Initialize(const char16_t*) { return 0; }
std::uint32_t RegisterCallbacks(void*) { return 0; }
std::uint32_t StartLogging() { return 0; }
std::uint32_t StopLogging() { return 0; }
std::uint32_t GenerateReport(std::uint32_t, char16_t* buffer, std::uint64_t* length) {
#ifdef WIFI_SLOW_REPORT
  HANDLE file = CreateFileW(L"TEMP\\RegOutput_Slow.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(file, "REGEDIT4\r\n", 10, &written, nullptr);
    CloseHandle(file);
  }
  Sleep(3000);
#endif
#if defined(WIFI_ILL_FORMED_REPORT) || defined(WIFI_SLOW_REPORT)
  constexpr std::size_t units = sizeof kReport / sizeof(char16_t);
  if (length != nullptr && *length >= units) {
    CopyOut(kReport, units, buffer, length);
    return 0;
  }
  if (length != nullptr) *length = units - 1;
  return 1;
#elif defined(WIFI_LARGE_REPORT)
  constexpr std::size_t head = std::size(kHead) - 1, tail = std::size(kTail) - 1;
  constexpr std::size_t units = head + kFill + tail;
  if (length == nullptr) return 1;
  if (buffer == nullptr || *length <= units) {
    *length = units;
    return 1;
  }
  std::copy_n(kHead, head, buffer);
  std::fill_n(buffer + head, kFill, u'x');
  std::copy_n(kTail, tail + 1, buffer + head + kFill);
  *length = units;
  return 0;
#else
  (void)buffer;
  *length = 0;
  return 1;
#endif
}
std::uint32_t Uninitialize() { return 0; }
std::uint32_t EnumCapabilities(char16_t* buffer, std::uint64_t* length) {
  CopyOut(kCapabilities, sizeof kCapabilities / sizeof(char16_t), buffer, length);
  return 0;
}
std::uint32_t SetCapabilities(const char16_t*, void*) { return 0; }
std::uint32_t GetProviderInfo(char16_t* buffer, std::uint64_t* length) {
  CopyOut(kInfo, sizeof kInfo / sizeof(char16_t), buffer, length);
  return 0;
}

}  // extern "C"
