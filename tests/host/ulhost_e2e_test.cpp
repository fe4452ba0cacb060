// ulhost.exe run as a support engineer runs it: its exit codes and messages,
// the bundle it leaves behind, and what it changes on the machine.
#include <gtest/gtest.h>

#include <unzip.h>
#include <zip.h>
// After zip.h, which it builds on.
#include <iowin32.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/unique_handle.h"
#include "platform/win32/win32_handles.h"
#include "tests/e2e/e2e_support.h"
#include "wifi_version.h"

namespace wifi::e2e {
namespace {

// A run that could not be started keeps exit code 0 and an empty output. The failure recorded by
// Ulhost() is what fails such a test, even one that expects 0.
struct Outcome {
  DWORD exitCode = 0;
  std::string output;  // standard output and error together
};

using Handle = wifi::platform::win32::UniqueKernelHandle;

// The quotes keep an argument with a space, such as 5 minutes, in one piece. Nothing inside is
// escaped, so an argument must hold no quote of its own and must not end in a backslash, which
// would swallow the closing quote.
std::wstring Quoted(const std::wstring& argument) { return L"\"" + argument + L"\""; }

// Starts ulhost.exe in the given directory, collects what it prints until its end of the pipe
// closes, and returns once the process has ended. Relative paths in the child, such as the
// provider's TEMP folder, therefore fall inside the test's own directory.
Outcome Ulhost(const std::vector<std::wstring>& arguments, const std::wstring& directory) {
  std::wstring commandLine = Quoted(UlhostPath());
  for (const std::wstring& argument : arguments) commandLine += L" " + Quoted(argument);

  // TRUE makes both ends of the pipe inheritable, which the child needs for the end it writes to.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  Handle reader(readEnd), writer(writeEnd);
  // The child has no use for the reading end, so inheritance is taken off it again before the
  // process starts; only the writing end is passed on.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without this flag the three handles below are ignored. Output and error share one write end,
  // so the messages arrive in the order in which they were written.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  Outcome run;
  const DWORD error = CreateProcessThroughWine(nullptr, commandLine, true, directory.c_str(), startup, process);
  // On failure the process handles were not filled in, so the function returns before it wraps or
  // waits on them.
  if (error != ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot start " << Narrow(commandLine) << " (error " << error << ")";
    return run;
  }
  Handle processHandle(process.hProcess), thread(process.hThread);
  writer.reset();  // the child holds the only write end now, so reading ends with it
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) run.output.append(buffer, got);
  // The wait comes after the pipe has been read to its end. Waiting first could hang both sides: a
  // child that fills the pipe's buffer blocks in its write until someone reads.
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  return run;
}

// A configuration file as written with its byte-order mark.
std::string Utf16Bytes(const std::wstring& text) { return "\xFF\xFE" + Utf16LeBytes(text); }

// A configuration of the test's own: its report size estimate, GENREG, and a
// log-level register under HKEY_CURRENT_USER with its "Warn" switch.
std::wstring Config(int estimatedSize, int genreg) {
  return L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Providers><Provider><DLL>WiFiProvider.dll</DLL>"
         L"<Name>WiFiProvider</Name><DisplayName>Test provider</DisplayName><EstimatedReportSize>" +
         std::to_wstring(estimatedSize) +
         L"</EstimatedReportSize><Capabilities>"
         L"<Capability><Name>GENREG</Name><Value>" +
         std::to_wstring(genreg) +
         L"</Value></Capability>"
         L"<Capability><Name>GAI</Name><Value>1</Value></Capability>"
         L"<Capability><Name>SCANLIST</Name><Value>1</Value></Capability>"
         L"<Capability><Name>LOGREG</Name><DisplayName>Log level</DisplayName><Value>7</Value><MetaData>"
         L"<DataType>3</DataType><Reference>1</Reference>"
         L"<RefPath>HKEY_CURRENT_USER\\Software\\ZelqoHostTest|Level</RefPath></MetaData></Capability>"
         L"<Capability><Name>LOGWARN</Name><DisplayName>Warn</DisplayName><Value>1</Value><MetaData>"
         L"<DataType>1</DataType><Reference>0</Reference><DependentTag>LOGREG</DependentTag></MetaData>"
         L"</Capability></Capabilities>\n</Provider></Providers>\n";
}

// Every member of an archive by name, read back through the zip library's
// reader, which checks each member's CRC once it is read whole.
struct UnzipTraits {
  using Handle = unzFile;
  // unzOpen2_64 returns null when it cannot open an archive, so that result makes an empty handle,
  // which tests false and is not closed.
  static Handle Invalid() { return nullptr; }
  static void Close(Handle file) { unzClose(file); }
};

// Returns an empty map, with a failure recorded, when the archive does not open. The map sorts by
// name, so callers can compare the names without depending on the order in which the members were
// written.
std::map<std::string, std::string> ArchiveMembers(const std::wstring& path) {
  std::map<std::string, std::string> members;
  zlib_filefunc64_def files;
  // The wide-character file functions make unzOpen2_64 read its path argument as UTF-16. With the
  // default functions the same pointer would be taken for a narrow string.
  fill_win32_filefunc64W(&files);
  const wifi::UniqueHandle<UnzipTraits> archive(unzOpen2_64(path.c_str(), &files));
  if (!archive) {
    ADD_FAILURE() << "cannot open " << Narrow(path);
    return members;
  }
  for (int at = unzGoToFirstFile(archive.get()); at == UNZ_OK; at = unzGoToNextFile(archive.get())) {
    char name[512];
    unz_file_info64 info;
    EXPECT_EQ(unzGetCurrentFileInfo64(archive.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
    // Members must be deflated; one that was merely stored would fail here even if its content
    // were right.
    EXPECT_EQ(info.compression_method, static_cast<uLong>(Z_DEFLATED)) << name;
    EXPECT_EQ(unzOpenCurrentFile(archive.get()), UNZ_OK) << name;
    // Taking the reference creates the entry before anything is read, so a member of no bytes is
    // listed too.
    std::string& content = members[name];
    char piece[65536];
    // Zero is the end of the member and a negative result an error. Both end the loop, so only
    // positive lengths are appended; the close below then reports a checksum that does not match.
    for (int got; (got = unzReadCurrentFile(archive.get(), piece, sizeof piece)) > 0;) content.append(piece, got);
    EXPECT_EQ(unzCloseCurrentFile(archive.get()), UNZ_OK) << "CRC of " << name;
  }
  return members;
}

// Reads the register that the configuration's LOGREG names. The flag refuses a value of another
// type, and a failed read is recorded and returns 0, so a caller comparing with 5 or 7 fails as
// well.
DWORD Level() {
  DWORD value = 0, size = sizeof value;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\ZelqoHostTest", L"Level", RRF_RT_REG_DWORD, nullptr, &value,
                         &size),
            ERROR_SUCCESS);
  return value;
}

// Each test gets a fixture of its own, and with it a work directory that serves as the child's
// current folder. Tests that need another configuration or scenario replace the one set here
// before they run ulhost.
class UlhostE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    UseScenario(L"");
    // GENREG is 0 by default, so a plain report asks for no registry exports; tests that want them
    // rewrite this file, use --set or pass --all.
    work.WriteFile(L"config.xml", Utf16Bytes(Config(1000000, 0)));
  }
  std::wstring In(const wchar_t* relative) const { return work.path() + L"\\" + relative; }
  // This member hides the free function of the same name, so the call has to be qualified.
  // Unqualified, it would look only at the member, whose parameters do not fit.
  Outcome Ulhost(std::vector<std::wstring> arguments) const { return e2e::Ulhost(arguments, work.path()); }

  ScopedDirectory work;
};

// Runs a table of faulty command lines. The message is looked for as a part of the output, so an
// entry may stop before a detail that can vary, such as the column number of the truncated file.
TEST_F(UlhostE2E, EachUsageErrorExitsWithTwoAndNamesTheProblem) {
  // Three ways to offer no capabilities: this file is well-formed but has no such element,
  // prose.xml is no XML at all, and truncated.xml breaks off in the middle. The last two must also
  // say where the XML fails.
  work.WriteFile(L"empty.xml", Utf16Bytes(L"<Providers><Provider><Name>X</Name></Provider></Providers>"));
  // Nine bytes, below the 16 that the message demands.
  work.WriteFile(L"short.key", "too short");
  work.WriteFile(L"prose.xml", Utf16Bytes(L"Capabilities: GENREG, GAI"));
  const std::wstring whole = Config(1000000, 0);
  // The tag <Capability> is 12 characters long, so 20 characters from its start keep 8 more: the
  // text ends in <Name>GE, inside the name GENREG.
  work.WriteFile(L"truncated.xml", Utf16Bytes(whole.substr(0, whole.find(L"<Capability>") + 20)));
  const std::wstring config = In(L"config.xml");
  const struct {
    std::vector<std::wstring> arguments;
    const char* message;
  } cases[] = {
      {{L"frobnicate"}, "unknown command frobnicate"},
      {{L"caps", L"--verbose"}, "unknown option --verbose"},
      {{L"report"}, "report needs --out DIR"},
      {{L"apply"}, "apply needs at least one --set"},
      {{L"report", L"--out", In(L"out"), L"--set", L"GENREGG=1", L"--config", In(L"config.xml")},
       "offers no capability GENREGG; nearest: GENREG"},
      {{L"report", L"--out", In(L"out"), L"--redact-key", In(L"fleet.key")}, "--redact-key belongs to --redact"},
      {{L"report", L"--out", In(L"out"), L"--redact", L"--redact-key", In(L"short.key"), L"--config",
        In(L"config.xml")},
       "short.key is shorter than 16 bytes"},
      {{L"caps", L"--config", In(L"absent.xml")}, "absent.xml is missing"},
      {{L"info", L"--config", In(L"empty.xml")}, "empty.xml offers no capabilities"},
      {{L"watch", L"--every", L"50ms"}, "--every is at least 100ms"},
      {{L"watch", L"--for", L"5 minutes"}, "--for expects a length from 1ms to 8784h such as 500ms"},
      {{L"report", L"--out", In(L"out"), L"--every", L"1s"}, "--for and --every belong to watch"},
      {{L"report", L"--out", In(L"out"), L"--scan-every", L"1s"}, "--scan-every belongs to watch and record"},
      {{L"caps", L"--config", config, L"--provider", BinaryPath(L"demo\\SolviApi.dll")},
       "SolviApi.dll is no provider: it lacks the export Initialize at ordinal 1"},
      {{L"caps", L"--config", config, L"--provider", BinaryPath(L"tests\\host\\lacking_provider.dll")},
       "lacking_provider.dll is no provider: it lacks the export RegisterCallbacks at ordinal 3"},
      {{L"caps", L"--config", In(L"prose.xml")},
       "prose.xml offers no capabilities: it is not well-formed XML at line 1, column 1: syntax error"},
      {{L"caps", L"--config", In(L"truncated.xml")},
       "truncated.xml offers no capabilities: it is not well-formed XML at line 2, column "},
      {{L"caps", L"--config", work.path()}, "is a folder"},
      {{L"report", L"--out", In(L"out"), L"--config", config, L"--set", L"GENREG=banana"},
       "GENREG takes a whole number, not \"banana\""},
      {{L"apply", L"--config", config, L"--set", L"logreg=9"}, "LOGREG takes 0 to 7, not \"9\""},
      {{L"report", L"--out", In(L"out"), L"--out", In(L"other")}, "--out is given more than once"},
      {{L"watch", L"--every", L"10s", L"--for", L"1s"}, "--every 10s is longer than --for 1s"},
      {{L"watch", L"--for", L"9000h"}, "--for expects a length from 1ms to 8784h"},
      {{L"--version", L"extra"}, "--version takes nothing else, not \"extra\""},
      {{L"report", L"--out", In(L"out"), L"--config", config, L"--with-watch", work.path()},
       "holds no watch: its watch.jsonl is missing"},
      {{L"watch", L"--with-watch", work.path()}, "--with-watch belongs to report"},
  };
  // The trace gives only the first argument, which many cases share, so each check prints the
  // program's output as well to tell them apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.arguments.front()));
    const Outcome run = Ulhost(c.arguments);
    EXPECT_EQ(run.exitCode, 2u) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  // Checked once after the loop: as no case removes the folder, a single refused report that
  // created it would be seen here.
  EXPECT_FALSE(FileExists(In(L"out"))) << "a refused report leaves no folder";
}

TEST_F(UlhostE2E, HelpDocumentsTheExitCodes) {
  const Outcome run = Ulhost({L"--help"});
  EXPECT_EQ(run.exitCode, 0u);
  // These are the three codes the other tests rely on: 0 for a finished run, 1 for provider and
  // machine failures, 2 for wrong arguments.
  for (const char* line : {"0  success", "1  the provider or the machine failed", "2  bad usage"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
  }
}

// The provider's version resource: its fixed numbers and its two texts.
struct VersionResource {
  // The numbers and the texts are stored separately in a version resource and can differ, so they
  // are kept apart here and compared by the test.
  std::string fixedFile, fixedProduct;  // "a.b.c.d"
  std::string fileText, productText;
};

// Returns empty strings, with a failure recorded, if the file has no version resource. A part that
// is missing from an existing resource is left empty without a failure of its own, and the
// comparisons of the callers then catch it.
VersionResource ReadVersionResource(const std::wstring& path) {
  VersionResource version;
  // The size is 0 when there is no resource. The empty block is tested first below, so the second
  // call is not made without a buffer.
  std::vector<BYTE> block(GetFileVersionInfoSizeW(path.c_str(), nullptr));
  if (block.empty() || !GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) {
    ADD_FAILURE() << "no version resource in " << Narrow(path);
    return version;
  }
  void* value = nullptr;
  UINT size = 0;
  // Each DWORD packs two 16-bit numbers, the first in its high word: 0x00010002 and 0x00030004
  // give 1.2.3.4.
  const auto numbers = [](DWORD high, DWORD low) {
    return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." + std::to_string(HIWORD(low)) + "." +
           std::to_string(LOWORD(low));
  };
  // A single backslash asks for the fixed part of the resource. The pointer that comes back lies
  // inside block, so the numbers are turned into strings while block is alive.
  if (VerQueryValueW(block.data(), L"\\", &value, &size) && size >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    version.fixedFile = numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    version.fixedProduct = numbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
  }
  const auto text = [&](const wchar_t* name) {
    // 040904B0 selects the string table for US English (0409) in Unicode (04B0, code page 1200).
    // Texts stored only under another language or code page would come back empty.
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    return VerQueryValueW(block.data(), query.c_str(), &value, &size) && size > 0
               ? Narrow(static_cast<const wchar_t*>(value))
               : std::string();
  };
  version.fileText = text(L"FileVersion");
  version.productText = text(L"ProductVersion");
  return version;
}

TEST_F(UlhostE2E, VersionIsTheProvidersProductVersion) {
  const Outcome run = Ulhost({L"--version"});
  EXPECT_EQ(run.exitCode, 0u) << run.output;
  // One version throughout, the build number its fourth part: the DLL's and
  // ulhost.exe's fixed numbers and texts, and what ulhost says.
  const VersionResource provider = ReadVersionResource(ProviderPath());
  // Compared whole, so --version must print this one line and nothing else, with no warning before
  // it.
  EXPECT_EQ(run.output, "ulhost " + provider.productText + "\n");
  EXPECT_EQ(provider.fixedFile, WIFI_VERSION);
  EXPECT_TRUE(std::regex_match(provider.fixedFile, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+")))
      << provider.fixedFile;
  // A build from the repository counts its commits; only a tree without one
  // builds number 0.
  EXPECT_EQ(provider.fixedFile.ends_with(".0"), std::string(WIFI_COMMIT).empty()) << provider.fixedFile;
  const VersionResource ulhost = ReadVersionResource(UlhostPath());
  // For the provider the first comparison is with itself; its other three fields, and all four of
  // ulhost.exe, are what this loop adds.
  for (const VersionResource& binary : {provider, ulhost}) {
    EXPECT_EQ(binary.fixedFile, provider.fixedFile);
    EXPECT_EQ(binary.fixedProduct, provider.fixedFile);
    EXPECT_EQ(binary.fileText, provider.fixedFile);
    EXPECT_EQ(binary.productText, provider.fixedFile);
  }
}

TEST_F(UlhostE2E, ReportJsonNamesTheLoadedProvidersVersion) {
  // The expected version is read from the DLL itself, so the JSON is checked against the file and
  // not against another output of ulhost.
  const VersionResource provider = ReadVersionResource(ProviderPath());
  const Outcome report = Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", In(L"out")});
  ASSERT_EQ(report.exitCode, 0u) << report.output;
  const auto json = nlohmann::json::parse(ReadFileBytes(In(L"out\\report.json")));
  EXPECT_EQ(json["provider"]["version"], provider.fixedFile);
  EXPECT_EQ(json["tool"]["version"], provider.fixedFile);
}

// What Windows says its version is, asked as ulhost asks it.
std::string WindowsVersion() {
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  // The caller must fill in the structure's size before the call; the function uses it to tell
  // which form of the structure it was given.
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  // RtlGetVersion is looked up by name in ntdll.dll and gives the system's actual version, while
  // GetVersionEx may answer with an older one that depends on the program's manifest. The cast by
  // way of void (*)() avoids the compiler's warning about converting between unlike function
  // types.
  const auto get = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  if (get == nullptr || get(&version) != 0) return "unknown";
  return std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion) + "." +
         std::to_string(version.dwBuildNumber);
}

TEST_F(UlhostE2E, TheBundleNamesItsMachineAndBuild) {
  // HARDWARE is volatile: a key under it is made so, and goes again.
  HKEY key = nullptr;
  DWORD disposition = 0;
  // The disposition tells whether this call made the key or found it there, which decides below
  // whether the test may delete it.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\BIOS", 0, nullptr, REG_OPTION_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  // Closes the key however the test ends, also when an ASSERT returns early.
  const std::unique_ptr<std::remove_pointer_t<HKEY>, void (*)(HKEY)> bios(key,
                                                                          [](HKEY opened) { RegCloseKey(opened); });
  // Declared after bios and therefore destroyed before it: the key is deleted while its handle is
  // still open, and Windows removes it once that handle closes. A key that was there before the
  // test is left in place.
  struct Removal {
    bool created;
    ~Removal() {
      if (created) RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\BIOS");
    }
  } removal{disposition == REG_CREATED_NEW_KEY};
  for (const auto& [name, value] :
       {std::pair{L"SystemManufacturer", L"Zelqo Computers"}, std::pair{L"SystemProductName", L"Z14 Field"},
        std::pair{L"BIOSVersion", L"Z14.107"}}) {
    // A REG_SZ value is stored with its terminator, so the size counts one more character: Z14.107
    // has 7 and takes 8 * 2 = 16 bytes.
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                             static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  // The provider and the simulated library beside ulhost.exe.
  const std::wstring providerPath = BinaryPath(L"demo\\WiFiProvider.dll");
  const std::string provider = Narrow(providerPath);
  const std::string providerVersion = ReadVersionResource(providerPath).fixedFile;
  // The simulated library stands in the provider's folder, so its path is the provider's up to and
  // including the last backslash, with the other file name.
  const std::string library = provider.substr(0, provider.find_last_of('\\') + 1) + "SolviApi.dll";

  nlohmann::json bundles[2];
  // Two bundles are made under the same conditions. The first is examined in full; the second
  // serves only to show that its id differs.
  for (int i = 0; i < 2; ++i) {
    const std::wstring out = In(i == 0 ? L"first" : L"second");
    const Outcome run = Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", out});
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    bundles[i] = nlohmann::json::parse(ReadFileBytes(out + L"\\report.json"));
    if (i > 0) continue;
    const std::string summary = ReadFileBytes(out + L"\\summary.txt");
    // The leading line breaks pin each label to the start of a line. What the test cannot know is
    // left out of the pieces: the time after up, and the version of the adapter library, which may
    // be absent, so that line is checked by its label and its path separately.
    const std::string header[] = {
        "Wi-Fi support bundle: complete\nBundle id:     " + bundles[0]["bundle"]["id"].get<std::string>() + "\n",
        "\nMachine:       Zelqo Computers Z14 Field, BIOS Z14.107; Windows " + WindowsVersion() + "; up ",
        "\nProvider:      Test provider " + providerVersion + " (" + provider + ")\n",
        "\nAdapter API:   ",
        " (" + library + ")\n",
        "\nulhost:        " WIFI_VERSION "\nFindings:",
    };
    for (const std::string& line : header) EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
    const std::string html = ReadFileBytes(out + L"\\report.html");
    EXPECT_NE(html.find("id=\"machine\">Zelqo Computers Z14 Field, BIOS Z14.107<"), std::string::npos);
  }
  const nlohmann::json& first = bundles[0]["bundle"];
  // Groups of 8, 4, 4, 4 and 12 hexadecimal digits in lower case, without braces. regex_match has
  // to cover the whole text, so anything before or after the id fails too.
  EXPECT_TRUE(std::regex_match(first["id"].get<std::string>(),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
      << first["id"];
  EXPECT_NE(first["id"], bundles[1]["bundle"]["id"]) << "each bundle has an id of its own";
  // Milliseconds and the offset: bundles collected within a second stay apart.
  const std::string at = bundles[0]["collectedAt"].get<std::string>();
  EXPECT_TRUE(std::regex_match(at, std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d")))
      << at;
  EXPECT_EQ(first["collectedAt"], at);
  EXPECT_EQ(first["machine"],
            nlohmann::json({{"maker", "Zelqo Computers"}, {"model", "Z14 Field"}, {"biosVersion", "Z14.107"}}));
  EXPECT_EQ(first["windows"]["version"], WindowsVersion());
  EXPECT_GT(first["uptimeSeconds"].get<double>(), 0.0);
  EXPECT_EQ(bundles[0]["provider"]["version"], providerVersion);
  EXPECT_EQ(first["adapterLibrary"]["path"], library);
  // The library may carry no version, so null is accepted, but the member must hold one or the
  // other and not, for example, a number.
  EXPECT_TRUE(first["adapterLibrary"]["version"].is_string() || first["adapterLibrary"]["version"].is_null());
}

TEST_F(UlhostE2E, ProviderAndMachineFailuresExitWithOne) {
  // A folder cannot be made below a path that is a file, so the output folder blocker\bundle is
  // bound to fail.
  work.WriteFile(L"blocker", "a file where the output folder should go");
  const std::wstring config = In(L"config.xml");
  // A provider path that does not exist is a failure of the machine and gives 1, while a DLL that
  // loads but lacks an export is a wrong argument and gives 2 in the usage test.
  const struct {
    std::vector<std::wstring> arguments;
    std::string message;
  } cases[] = {
      {{L"caps", L"--config", config, L"--provider", In(L"nowhere.dll")},
       "cannot load the provider " + Narrow(In(L"nowhere.dll")) + ": "},
      {{L"report", L"--config", config, L"--out", In(L"blocker\\bundle")}, "cannot create the output folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome run = Ulhost(c.arguments);
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

TEST_F(UlhostE2E, AFailedBundleSaysSoInItsSummary) {
  // A summary that claims success is there before the run, so the test also shows that a failed
  // run replaces it and does not leave the old claim standing.
  work.WriteFile(L"out\\summary.txt", "Wi-Fi support bundle: complete\n");
  const Outcome run = Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", In(L"out"), L"--provider",
                              BinaryPath(L"tests\\host\\stuck_provider.dll")});
  EXPECT_EQ(run.exitCode, 1u) << run.output;
  const std::string summary = ReadFileBytes(In(L"out\\summary.txt"));
  // rfind with position 0 can only match at the start, so this means begins with. The 0 in the
  // message comes from the stuck provider, whose GenerateReport sets the length to 0 and returns 1
  // whatever buffer it gets.
  EXPECT_EQ(summary.rfind("Wi-Fi support bundle: INCOMPLETE: GenerateReport asked for a buffer of 0", 0), 0u)
      << summary;
}

TEST_F(UlhostE2E, BundleHoldsTheNamedFilesListsTheMissingAndRemovesTheProvidersOwn) {
  work.WriteFile(L"install\\UnifiedLogging\\SolviLog.log", "service started\r\n");
  ScopedKey wireless(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Zelqo\\Wireless");
  // The log files are looked for under the folder this value names. Of the two that the bundle
  // lists there, only SolviLog.log was written, which leaves ds-debug.log as the missing one.
  wireless.SetString(L"InstallDir", In(L"install\\"));
  // The registry editor writes no file for a key that does not exist.
  ScopedKey common(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Zelqo\\WirelessCommon");
  common.SetDword(L"Shared", 1);
  ScopedKey wimax(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Zelqo\\WiMax");
  wimax.SetDword(L"Installed", 0);
  // Replaces the fixture's configuration with one that has GENREG at 1, without which the registry
  // exports checked below would not be made.
  work.WriteFile(L"config.xml", Utf16Bytes(Config(1000000, 1)));

  const Outcome run = Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", In(L"out")});
  ASSERT_EQ(run.exitCode, 0u) << run.output;

  EXPECT_EQ(ReadFileBytes(In(L"out\\files\\01-SolviLog.log")), "service started\r\n");
  const std::string index = ReadFileBytes(In(L"out\\files\\index.txt"));
  EXPECT_NE(index.find(Narrow(In(L"install\\UnifiedLogging\\ds-debug.log")) + "\t-\tmissing\n"), std::string::npos)
      << index;
  // In the order in which the bundle numbers them. The log is 01 and the missing ds-debug.log
  // leaves 02 without a file, so the exports run from 03 to 07, hence i + 3 below.
  const wchar_t* made[] = {L"RegOutput_WirelessCommon.txt", L"RegOutput_Wireless.txt",
                           L"RegOutput_WindowsUninstall.txt", L"RegOutput_WiMax.txt", L"RegOutput_Drivers.xml"};
  for (int i = 0; i < 5; ++i) {
    const std::wstring bundled = L"out\\files\\0" + std::to_wstring(i + 3) + L"-" + made[i];
    SCOPED_TRACE(Narrow(bundled));
    EXPECT_FALSE(ReadFileBytes(In(bundled.c_str())).empty());
    EXPECT_FALSE(FileExists(In(L"TEMP\\") + made[i])) << "the original goes once it is copied";
  }
  EXPECT_FALSE(FileExists(In(L"TEMP"))) << "the folder made for the registry files goes with them";

  const std::string summary = ReadFileBytes(In(L"out\\summary.txt"));
  EXPECT_EQ(summary.rfind("Wi-Fi support bundle: complete\n", 0), 0u) << summary;
  // The log and the five exports make 6; ds-debug.log is the 1.
  EXPECT_NE(summary.find("6 collected, 1 not collected"), std::string::npos) << summary;
  EXPECT_NE(run.output.find(summary), std::string::npos) << "the summary is also printed: " << run.output;
  EXPECT_EQ(
      ReadFileBytes(In(L"out\\report.xml")).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<WiFiProvider>", 0), 0u);
}

// A log far larger than one piece of the archive's stream, of bytes that do
// not repeat, comes out whole; an archive of an older bundle does not stay.
TEST_F(UlhostE2E, ZipHoldsTheWholeBundleBesideItsFolder) {
  std::string log;
  // A fixed seed gives the same bytes in each run, so a failure can be repeated. The
  // multiplication wraps at 32 bits, and only the top byte is used because the low bits of such a
  // generator repeat after a short cycle. The extra 17 bytes keep the length off a round number of
  // pieces.
  std::uint32_t seed = 12345;
  while (log.size() < 3 * 1024 * 1024 + 17) {
    seed = seed * 1103515245u + 12345u;
    log += static_cast<char>(seed >> 24);
  }
  work.WriteFile(L"install\\UnifiedLogging\\SolviLog.log", log);
  // These words are no archive, so if the file stayed, ArchiveMembers() could not open it and the
  // test would fail.
  work.WriteFile(L"out.zip", "an archive of an older bundle");
  ScopedKey wireless(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Zelqo\\Wireless");
  wireless.SetString(L"InstallDir", In(L"install\\"));

  const Outcome run = Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", In(L"out"), L"--zip"});
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  EXPECT_NE(run.output.find("Archiving the bundle into " + Narrow(In(L"out.zip")) + ": 6 of 6 files"),
            std::string::npos)
      << run.output;
  const std::map<std::string, std::string> members = ArchiveMembers(In(L"out.zip"));
  std::vector<std::string> names;
  for (const auto& [name, content] : members) names.push_back(name);
  // Six names, as in the 6 of 6 files of the progress line. They come sorted from the map; with
  // GENREG at 0 there are no exports, and the missing ds-debug.log has no member.
  EXPECT_EQ(names, (std::vector<std::string>{"files/01-SolviLog.log", "files/index.txt", "report.html", "report.json",
                                             "report.xml", "summary.txt"}));
  // count comes first because at throws on a missing name. The contents are compared inside
  // EXPECT_TRUE, so a difference does not print both copies of a three-megabyte log.
  EXPECT_TRUE(members.count("files/01-SolviLog.log") && members.at("files/01-SolviLog.log") == log)
      << "the large log comes out whole";
  EXPECT_EQ(members.count("summary.txt") ? members.at("summary.txt") : "", ReadFileBytes(In(L"out\\summary.txt")));
  EXPECT_FALSE(FileExists(In(L"out.zip.partial")));
}

// Nothing leaves with a bundle that ulhost did not write in this run: a
// folder of other files is refused untouched, an earlier bundle is replaced
// whole.
TEST_F(UlhostE2E, AnOutputFolderHoldsOnlyThisBundle) {
  // Three folders that must be refused and one that must be replaced. In the third, summary.txt
  // has the right first line, yet the folder is still refused because of what lies beside it; in
  // the last, a bundle that was broken off counts as an earlier bundle just as a complete one
  // would.
  const struct {
    std::vector<std::pair<const wchar_t*, const char*>> files;
    const char* refusal;  // nullptr: an earlier bundle, replaced
  } cases[] = {
      {{{L"out\\watch.csv", "time,bssid\n1,9C:B6:D0:E1:F2:A3\n"}, {L"out\\notes\\todo.txt", "call back"}},
       "holds notes, watch.csv, which is not an earlier bundle of ulhost's"},
      {{{L"out\\summary.txt", "my own summary\n"}}, "holds summary.txt, which is not an earlier bundle"},
      {{{L"out\\summary.txt", "Wi-Fi support bundle: complete\n"},
        {L"out\\report.xml", "<old/>"},
        {L"out\\extra.log", "9C:B6:D0:E1:F2:A3"}},
       "holds extra.log, report.xml, summary.txt, which is not an earlier bundle"},
      {{{L"out\\summary.txt", "Wi-Fi support bundle: INCOMPLETE: interrupted\n"},
        {L"out\\files\\09-old.log", "9C:B6:D0:E1:F2:A3"},
        {L"out\\report.json", "{}"}},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal ? c.refusal : "earlier bundle");
    // Each case has a directory of its own, so no files of the case before it can change the
    // answer. Only the configuration still comes from the fixture's directory.
    ScopedDirectory place;
    for (const auto& [name, content] : c.files) place.WriteFile(name, content);
    const Outcome run = e2e::Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", place.path() + L"\\out",
                                     L"--zip", L"--redact"},
                                    place.path());
    if (c.refusal) {
      EXPECT_EQ(run.exitCode, 2u) << run.output;
      EXPECT_NE(run.output.find("the output folder " + Narrow(place.path() + L"\\out") + " " + c.refusal),
                std::string::npos)
          << run.output;
      for (const auto& [name, content] : c.files)
        EXPECT_EQ(ReadFileBytes(place.path() + L"\\" + name), content) << "a refused folder stays as it was";
      // A refusal must come before any output: although --zip was given, no archive may appear
      // beside the folder.
      EXPECT_FALSE(FileExists(place.path() + L"\\out.zip"));
      continue;
    }
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_FALSE(FileExists(place.path() + L"\\out\\files\\09-old.log")) << "the earlier bundle goes whole";
    std::vector<std::string> names;
    for (const auto& [name, content] : ArchiveMembers(place.path() + L"\\out.zip")) names.push_back(name);
    // No install folder is planted here, so files holds nothing but its index. A name left from
    // the earlier bundle would make the list longer.
    EXPECT_EQ(names,
              (std::vector<std::string>{"files/index.txt", "report.html", "report.json", "report.xml", "summary.txt"}));
  }
}

TEST_F(UlhostE2E, AnArchiveThatCannotBeWrittenFailsTheBundleAndLeavesNone) {
  // Writing a file below this name makes out.zip.partial a folder, and a file of that name can
  // then not be created.
  work.WriteFile(L"out.zip.partial\\blocker", "a folder where the archive is written");
  const Outcome run = Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", In(L"out"), L"--zip"});
  EXPECT_EQ(run.exitCode, 1u) << run.output;
  EXPECT_NE(run.output.find("cannot create the archive"), std::string::npos) << run.output;
  EXPECT_FALSE(FileExists(In(L"out.zip")));
  // The folder of the bundle stays when its archive fails, so its summary has to say that the
  // bundle is incomplete and why.
  EXPECT_EQ(
      ReadFileBytes(In(L"out\\summary.txt")).rfind("Wi-Fi support bundle: INCOMPLETE: cannot create the archive", 0),
      0u);
}

// Every spelling a file of the bundle may hold a value in: as it is, in
// upper and lower case, and each of those in UTF-16LE.
std::vector<std::string> Spellings(const std::string& value) {
  // Returns six entries: the value, its upper and its lower case, each as bytes and as UTF-16LE.
  // For a value without letters, such as an IP address, the three forms are equal, which only
  // repeats a search.
  std::string upper = value, lower = value;
  // The cast to unsigned char is needed because toupper and tolower are undefined for negative
  // values, which a plain char above 0x7F can be.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::string> spellings;
  for (const std::string& form : {value, upper, lower}) {
    spellings.push_back(form);
    // Each byte is widened to one UTF-16 unit, which is right for ASCII, so the values passed in
    // must be ASCII.
    spellings.push_back(Utf16LeBytes(std::wstring(form.begin(), form.end())));
  }
  return spellings;
}

// Three notations times six spellings give 18 entries: 00:24:6C:9E:01:77 is also sought as
// 00-24-6C-9E-01-77 and 00246C9E0177, each in both cases and both encodings. The address must be
// passed with colons, since the other two forms are made from them.
std::vector<std::string> MacSpellings(const std::string& colons) {
  std::string dashes = colons, bare;
  std::replace(dashes.begin(), dashes.end(), ':', '-');
  std::copy_if(colons.begin(), colons.end(), std::back_inserter(bare), [](char c) { return c != ':'; });
  std::vector<std::string> spellings;
  for (const std::string& form : {colons, dashes, bare}) {
    for (std::string& spelling : Spellings(form)) spellings.push_back(std::move(spelling));
  }
  return spellings;
}

// The user, computer and domain names are the test's own, planted in the
// environment; the rest comes from the scenario, the registry and the logs.
TEST_F(UlhostE2E, ARedactedBundleAndItsArchiveHoldNoneOfTheValues) {
  // ulhost.exe inherits the test's environment, so these objects have to live until it has run;
  // each of them lasts to the end of the test.
  const ScopedEnvironment user(L"USERNAME", L"ingridplant");
  const ScopedEnvironment computer(L"COMPUTERNAME", L"WKS-PLANT-7731");
  const ScopedEnvironment domain(L"USERDNSDOMAIN", L"plant.corp.example");
  const ScopedEnvironment profile(L"USERPROFILE", L"C:\\Users\\ingridplant");
  work.WriteFile(L"scenario.json",
                 R"({"adapters": [{"AdapterId": 1, "AdapterName": "Desk", "MACAddress": "00:1B:21:7A:11:C4",
    "functions": {
      "GetHwRadioState": {"result": 0, "value": 1}, "GetAssociationStatus": {"result": 0, "value": 1},
      "WifiGetCurrentProfile": {"result": 0, "ProfileName": "PlantProfile", "SSID": "PlantNet-Secret", "OpMode": 1},
      "WifiGetScanList": {"result": 0, "networks": [
        {"SSID": "PlantNet-Secret", "BSSID": "00:24:6C:9E:01:77", "RSSI": -50, "Channel": 6},
        {"SSID": "Lab & Net", "BSSID": "C4:6E:1F:33:8A:91", "RSSI": -70, "Channel": 11},
        {"SSID": "Edge]]>Net", "BSSID": "C4:6E:1F:33:8A:92", "RSSI": -80, "Channel": 1},
        {"SSID": " ", "BSSID": "C4:6E:1F:33:8A:93", "RSSI": -81, "Channel": 1}]},
      "WifiGetTcpipConfigInfo": {"result": 0, "IPAddress": "172.16.40.23", "SubnetMask": "255.255.255.0",
        "DefaultGateway": "172.16.40.1", "PrimaryDNS": "172.16.8.8", "Domain": "branch.plant.example"}}}]})");
  const ScopedEnvironment scenario(L"SOLVIAPI_SCENARIO", In(L"scenario.json"));
  // A log in the ANSI code page (0xE9 is no UTF-8), with the values in other
  // spellings; and one that is not text, which must stay out.
  work.WriteFile(L"install\\UnifiedLogging\\SolviLog.log",
                 "caf\xE9: joined plantnet-secret via 00-24-6c-9e-01-77 as 172.16.40.23 gw 172.16.40.1\r\n"
                 "host WKS-PLANT-7731.branch.plant.example user ingridplant mac 001B217A11C4\r\n"
                 "profile 'PlantProfile' in C:\\Users\\ingridplant\\AppData dns 172.16.8.8 plant.corp.example\r\n"
                 "sta STA00246C9E0177 mail ingrid.plant@plant.example sid S-1-5-21-411-522-633-1001\r\n"
                 "password=PlantPass99 seen kjellsecond near Edge]]>Net\r\n");
  // The length is given because the text holds zero bytes, at the first of which a plain literal
  // would end: 1 + 1 + 11 + 1 + 15 + 1 = 30. Those zeros are also what makes the file count as not
  // text.
  work.WriteFile(L"install\\UnifiedLogging\\ds-debug.log", std::string("\0\x01ingridplant\0PlantNet-Secret\0", 30));
  ScopedKey wireless(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Zelqo\\Wireless");
  wireless.SetString(L"InstallDir", In(L"install\\"));
  wireless.SetString(L"LastProfileFolder", L"C:\\Users\\ingridplant\\AppData\\Local\\Zelqo");
  wireless.SetString(L"LastNetwork", L"Lab & Net on WKS-PLANT-7731");
  // A user the registry export names, after the log that names them too.
  wireless.SetString(L"OtherProfile", L"C:\\Users\\kjellsecond\\Desktop");
  // Values the registry editor writes as hex bytes: a string list, a string
  // with variables, binary data holding the adapter's address.
  wireless.SetMultiString(L"RecentNetworks", {L"PlantNet-Secret", L"Lab & Net"});
  const std::wstring expandable = L"%SystemDrive%\\Users\\ingridplant\\WKS-PLANT-7731";
  // The raw bytes are handed over with their type, and the range runs one character past size() so
  // that the terminator is stored too.
  wireless.SetBinary(L"ProfileRoot", REG_EXPAND_SZ,
                     std::vector<BYTE>(reinterpret_cast<const BYTE*>(expandable.c_str()),
                                       reinterpret_cast<const BYTE*>(expandable.c_str() + expandable.size() + 1)));
  // The six bytes of the scanned BSSID 00:24:6C:9E:01:77 stand between 01 and 02, so the address
  // has to be found inside the value and not only at its start.
  wireless.SetBinary(L"LastBssid", REG_BINARY, {0x01, 0x00, 0x24, 0x6C, 0x9E, 0x01, 0x77, 0x02});
  ScopedKey common(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Zelqo\\WirelessCommon");
  common.SetString(L"Gateway", L"172.16.40.1");

  // The configuration has GENREG at 0; --all switches it on, so that the registry values planted
  // above get into the bundle at all. --zip adds the second copy that is searched below.
  const Outcome run =
      Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", In(L"out"), L"--all", L"--redact", L"--zip"});
  ASSERT_EQ(run.exitCode, 0u) << run.output;

  EXPECT_NE(run.output.find("Redacting the files into " + Narrow(In(L"out\\files")) + ": 7 of 7 files, "),
            std::string::npos)
      << "the progress of the files: " << run.output;
  // The prefixes out/ and zip/ keep the two copies of a file apart under one map, and a failure
  // then names the copy that holds the value.
  std::map<std::string, std::string> contents;  // every file of the bundle and of its archive
  const std::filesystem::path folder(In(L"out"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file())
      contents["out/" + entry.path().lexically_relative(folder).generic_string()] =
          ReadFileBytes(entry.path().wstring());
  }
  for (const auto& [name, content] : ArchiveMembers(In(L"out.zip"))) contents["zip/" + name] = content;
  // The search below would pass on an empty map, so this first makes sure there is something to
  // search.
  ASSERT_GT(contents.size(), 10u);

  std::vector<std::string> secrets;
  // Some values are sought as the escaped text that XML and HTML would hold, and some only in
  // part. Edge]] stops before the > because a CDATA section cannot contain ]]> and a writer has to
  // split the name there; ingrid.plant and 411-522-633 would betray the mail address and the SID
  // even if the rest were replaced.
  for (const char* value :
       {"ingridplant", "WKS-PLANT-7731", "plant.corp.example", "branch.plant.example", "PlantNet-Secret",
        "PlantProfile", "Lab & Net", "Lab &amp; Net", "172.16.40.23", "172.16.40.1", "172.16.8.8", "Edge]]",
        "Edge]]&gt;", "PlantPass99", "kjellsecond", "ingrid.plant", "411-522-633"}) {
    for (std::string& spelling : Spellings(value)) secrets.push_back(std::move(spelling));
  }
  for (const char* mac : {"00:1B:21:7A:11:C4", "00:24:6C:9E:01:77", "C4:6E:1F:33:8A:91"}) {
    for (std::string& spelling : MacSpellings(mac)) secrets.push_back(std::move(spelling));
  }
  // As the registry editor's hex bytes write them.
  for (const std::string& value : {std::string("ingridplant"), std::string("PlantNet-Secret")}) {
    // Each ASCII character becomes six, its byte and a zero byte of UTF-16LE: i is written 69,00,
    // with its commas.
    std::string hex;
    for (const char c : value) {
      char pair[8];
      std::snprintf(pair, sizeof pair, "%02x,00,", static_cast<unsigned char>(c));
      hex += pair;
    }
    // Thirty characters are the first five letters, ingri or Plant. The editor breaks long values
    // over several lines, so a short piece is found even where the break falls later in the value.
    secrets.push_back(hex.substr(0, 30));
    secrets.push_back(Utf16LeBytes(std::wstring(hex.begin(), hex.begin() + 30)));
  }
  secrets.push_back(Utf16LeBytes(L"00,24,6c,9e,01,77"));
  for (const auto& [name, content] : contents) {
    for (const std::string& secret : secrets) {
      EXPECT_EQ(content.find(secret), std::string::npos)
          << name << " holds " << Narrow(std::wstring(secret.begin(), secret.end()));
    }
  }

  // A missing file gives an empty string here, because operator[] adds the entry; the checks that
  // look for words then fail with a message and nothing is thrown.
  const std::string summary = contents["out/summary.txt"];
  EXPECT_NE(summary.find("Report:        well-formed XML"), std::string::npos) << summary;
  // The log, the scenario, the environment and the registry together plant at least one value of
  // each kind, so each must have its line in the summary.
  for (const char* kind :
       {"MAC addresses and BSSIDs ", "IPv4 addresses ", "network and profile names ", "user names ", "computer names ",
        "domains ", "e-mail addresses ", "account SIDs ", "secrets ", "pseudonym key: random, for this bundle only"}) {
    EXPECT_NE(summary.find(kind), std::string::npos) << kind << " in " << summary;
  }
  // The second log is listed with the reason it was left out, and so does not look like a file
  // that was missing.
  EXPECT_NE(contents["out/files/index.txt"].find("ds-debug.log\t-\tleft out: not text"), std::string::npos)
      << contents["out/files/index.txt"];
  EXPECT_NE(contents["out/report.xml"].find("<SSID><![CDATA[network-"), std::string::npos);
  EXPECT_EQ(contents["out/report.xml"].find("<SSID><![CDATA[ ]]></SSID>"), std::string::npos)
      << "a name of one space is replaced where the report types it";
  for (const char* words : {"Wi-Fi support bundle: complete\nBundle id:", "\nCollected at:", "\nFindings:"}) {
    EXPECT_NE(contents["out/summary.txt"].find(words), std::string::npos)
        << "ulhost's own words are not redacted: " << contents["out/summary.txt"];
  }
  EXPECT_NE(contents["out/report.html"].find("id=\"redacted\""), std::string::npos) << "the page says so";
  EXPECT_NE(contents["out/report.json"].find("\"kind\": \"MAC addresses and BSSIDs\""), std::string::npos);
  EXPECT_NE(contents["out/report.xml"].find("<MACAddress>00:1B:21:"), std::string::npos) << "the maker's prefix stays";
  EXPECT_NE(contents["out/files/01-SolviLog.log"].find("caf\xE9: joined network-"), std::string::npos)
      << "the ANSI log is redacted and written back in its code page";
}

// The environment is read whole: a profile folder deeper than any fixed
// buffer still teaches the name it ends in.
TEST_F(UlhostE2E, ALongProfileFolderStillTeachesItsName) {
  // 11 characters to begin with and 17 for each folder added: 35 rounds reach 606, the first
  // length not below 600 and well beyond the 260 of MAX_PATH.
  std::wstring deep = L"C:\\Profiles";
  while (deep.size() < 600) deep += L"\\Department-Share";
  // No other variable is given this name by the test, so the last folder of the path is where
  // ulhost can learn it.
  const ScopedEnvironment profile(L"USERPROFILE", deep + L"\\ingrid.PLANTCORP");
  work.WriteFile(L"install\\UnifiedLogging\\SolviLog.log", "settings of ingrid.PLANTCORP opened\r\n");
  ScopedKey wireless(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Zelqo\\Wireless");
  wireless.SetString(L"InstallDir", In(L"install\\"));

  const Outcome run = Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", In(L"out"), L"--redact"});
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  const std::string log = ReadFileBytes(In(L"out\\files\\01-SolviLog.log"));
  EXPECT_EQ(log.find("ingrid.PLANTCORP"), std::string::npos) << log;
  // The words before the name must survive. An emptied or missing log would pass the check above
  // but not this one.
  EXPECT_EQ(log.rfind("settings of ", 0), 0u) << log;
}

// A fleet's key gives a MAC address the same pseudonym in every bundle; a
// bundle's own random key another. The pseudonym's device part is the
// HMAC-SHA-256 of the address under the key, as any other tool computes it.
TEST_F(UlhostE2E, AKeyFileMakesBundlesCorrelate) {
  work.WriteFile(L"fleet.key", "the fleet's own secret key, 40 bytes long");
  // Makes a redacted bundle with the extra arguments and returns the first MAC address in its
  // report, or an empty string if there is none. Each call writes into the same folder, so the
  // bundle before it is replaced.
  const auto mac = [&](std::vector<std::wstring> extra) {
    std::vector<std::wstring> arguments{L"report", L"--config", In(L"config.xml"), L"--out", In(L"out"), L"--redact"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const Outcome run = Ulhost(arguments);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    const std::string xml = ReadFileBytes(In(L"out\\report.xml"));
    // The tag is 12 characters long, and an address takes 17: six pairs of digits and five colons.
    const std::size_t at = xml.find("<MACAddress>");
    return at == std::string::npos ? std::string() : xml.substr(at + 12, 17);
  };
  const std::string keyed = mac({L"--redact-key", In(L"fleet.key")});
  // Two empty results would be equal and pass the comparison further down, so a whole address is
  // required first.
  ASSERT_EQ(keyed.size(), 17u);
  // The first bytes of HMAC-SHA-256("mac:001B21A0053C") under the file's 41 bytes.
  EXPECT_EQ(keyed, "00:1B:21:2F:10:CF");
  EXPECT_EQ(mac({L"--redact-key", In(L"fleet.key")}), keyed);
  // The maker's three bytes are the same by design, and three bytes differ with the key. A random
  // key could give the same ones by chance about once in 16.7 million runs.
  EXPECT_NE(mac({}), keyed);
  // Reads the bundle of the last call, the one without a key file, so this check has to stay after
  // it.
  EXPECT_NE(ReadFileBytes(In(L"out\\summary.txt")).find("pseudonym key: random, for this bundle only"),
            std::string::npos);
}

// The first buffer holds several megabytes whatever the estimate: one call
// for an ordinary report; a larger one still grows the buffer.
TEST_F(UlhostE2E, OneReportCallUpToSeveralMegabytesThenTwo) {
  // The large provider fills a comment with 5,000,000 characters. They are ASCII and take a byte
  // each in the UTF-8 report.xml, which gives the lower bound on its size; the other bounds only
  // show that a report is there.
  const struct {
    const char* label;
    int estimate;
    const wchar_t* provider;  // the real one when null
    const char* calls;
    std::size_t reportBytes;  // at least
  } cases[] = {
      {"estimate far too small", 10, nullptr, "1 GenerateReport call\n", 1000},
      {"estimate large", 1000000, nullptr, "1 GenerateReport call\n", 1000},
      {"report beyond the first buffer", 10, L"tests\\host\\large_provider.dll", "2 GenerateReport calls\n", 5000000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    work.WriteFile(L"config.xml", Utf16Bytes(Config(c.estimate, 0)));
    std::vector<std::wstring> arguments{L"report", L"--config", In(L"config.xml"), L"--out", In(L"out")};
    if (c.provider != nullptr) arguments.insert(arguments.end(), {L"--provider", BinaryPath(c.provider)});
    const Outcome run = Ulhost(arguments);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    // The line break at the end of the expected text tells 1 call from several, as the plural adds
    // an s before it.
    EXPECT_NE(ReadFileBytes(In(L"out\\summary.txt")).find(c.calls), std::string::npos) << run.output;
    const std::string report = ReadFileBytes(In(L"out\\report.xml"));
    EXPECT_GE(report.size(), c.reportBytes);
    EXPECT_NE(report.find("</WiFiProvider>"), std::string::npos);
  }
}

TEST_F(UlhostE2E, ReportStagesArePlainTimedLinesInAPipe) {
  const Outcome run = Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", In(L"out")});
  EXPECT_EQ(run.exitCode, 0u) << run.output;
  // The entries are parts of a regular expression, which is why the three dots are escaped;
  // unescaped, any three characters would match.
  for (const char* stage : {"Report started", "Generating Wifi Adapter List \\.\\.\\."}) {
    // A line is optional spaces, seconds with two decimals, the letter s, two spaces and the
    // stage, for example 0.12 s  Report started. The stage must end its line.
    EXPECT_TRUE(std::regex_search(run.output, std::regex("(^|\n) *[0-9]+\\.[0-9]{2} s  " + std::string(stage) + "\n")))
        << stage << " in " << run.output;
  }
  EXPECT_EQ(run.output.find('\r'), std::string::npos) << "no live line in a pipe";
}

// The test's configuration leaves the counters off and GENREG at 0.
TEST_F(UlhostE2E, AllSwitchesOnWhatTheConfigurationLeavesOff) {
  const struct {
    std::vector<std::wstring> extra;
    bool switchedOn;
  } cases[] = {{{}, false}, {{L"--all"}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switchedOn);
    std::vector<std::wstring> arguments{L"report", L"--config", In(L"config.xml"), L"--out", In(L"out")};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    const Outcome run = Ulhost(arguments);
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    const std::string xml = ReadFileBytes(In(L"out\\report.xml"));
    for (const char* element : {"<TxRxStats>", "<AssocStats>", "RegOutput_Drivers.xml</RC_FILE_TAG>"}) {
      // Compares presence with the switch, so one line checks both directions: the elements must
      // be absent without --all and present with it.
      EXPECT_EQ(xml.find(element) != std::string::npos, c.switchedOn) << element << " in " << xml;
    }
  }
}

TEST_F(UlhostE2E, ApplyChangesALevelRegisterAndReportDoesNot) {
  ScopedKey levels(HKEY_CURRENT_USER, L"Software\\ZelqoHostTest");
  levels.SetDword(L"Level", 7);

  // The same setting is given to report first and to apply afterwards, so the difference in the
  // register comes from the command alone.
  const Outcome report =
      Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", In(L"out"), L"--set", L"LOGWARN=0"});
  EXPECT_EQ(report.exitCode, 0u) << report.output;
  EXPECT_EQ(Level(), 7u) << "a report records values only";

  const Outcome apply = Ulhost({L"apply", L"--config", In(L"config.xml"), L"--set", L"LOGWARN=0"});
  EXPECT_EQ(apply.exitCode, 0u) << apply.output;
  EXPECT_EQ(Level(), 5u) << "Warn (2) taken off the mask 7";
  EXPECT_NE(apply.output.find("LOGWARN = 0: sets the Warn level of HKEY_CURRENT_USER\\Software\\ZelqoHostTest|Level"),
            std::string::npos)
      << apply.output;
  // What the provider did, read back after the call.
  EXPECT_NE(
      apply.output.find("What the provider did:\n  level register HKEY_CURRENT_USER\\Software\\ZelqoHostTest|Level: "
                        "7 -> 5\n"),
      std::string::npos)
      << apply.output;
  // The register already holds 5 after the apply above, so setting the whole mask to 5 must be
  // reported as unchanged. This depends on the order of the two calls.
  const Outcome again = Ulhost({L"apply", L"--config", In(L"config.xml"), L"--set", L"LOGREG=5"});
  EXPECT_EQ(again.exitCode, 0u) << again.output;
  EXPECT_NE(again.output.find("ZelqoHostTest|Level: unchanged, 5\n"), std::string::npos) << again.output;
}

// Capability names are upper-case words; a name typed in another case means
// the same capability, for report and apply alike.
TEST_F(UlhostE2E, SetNamesMeetWithoutRegardToCase) {
  // The last case sets what the configuration already has. It shows that a name in lower case
  // carries its value along and does not simply switch the capability on.
  const struct {
    const wchar_t* setting;
    bool genregOn;
  } cases[] = {{L"GENREG=1", true}, {L"genreg=1", true}, {L"GenReg=1", true}, {L"genreg=0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.setting));
    const Outcome run = Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", In(L"out"), L"--set", c.setting});
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(ReadFileBytes(In(L"out\\report.xml")).find("RegOutput_Drivers.xml</RC_FILE_TAG>") != std::string::npos,
              c.genregOn);
  }

  ScopedKey levels(HKEY_CURRENT_USER, L"Software\\ZelqoHostTest");
  levels.SetDword(L"Level", 7);
  const Outcome apply = Ulhost({L"apply", L"--config", In(L"config.xml"), L"--set", L"logWarn=0"});
  EXPECT_EQ(apply.exitCode, 0u) << apply.output;
  EXPECT_EQ(Level(), 5u);
  EXPECT_NE(apply.output.find("LOGWARN = 0: sets the Warn level"), std::string::npos) << apply.output;
}

TEST_F(UlhostE2E, CapsAndInfoShowTheConfiguration) {
  const Outcome caps = Ulhost({L"caps", L"--config", In(L"config.xml")});
  EXPECT_EQ(caps.exitCode, 0u) << caps.output;
  // The columns are matched by one or more spaces, so their width may change; name, label and
  // value must share a line.
  EXPECT_TRUE(std::regex_search(caps.output, std::regex("\nLOGWARN +Warn +1\n"))) << caps.output;
  const Outcome info = Ulhost({L"info", L"--config", In(L"config.xml")});
  EXPECT_EQ(info.exitCode, 0u) << info.output;
  // The configuration names the first two values but no initial wait, so 2000 ms is what ulhost
  // shows when none is given.
  for (const char* line :
       {"\nDisplay name: +Test provider\n", "\nEstimated report size: +1000000\n", "\nInitial wait: +2000 ms\n"}) {
    EXPECT_TRUE(std::regex_search(info.output, std::regex(line))) << line << " in " << info.output;
  }
}

// A text from the adapter that closes its elements and names a removable
// file must neither have it copied nor deleted, well-formed or not.
TEST_F(UlhostE2E, FileElementsInsideAdapterTextsAreNotActedOn) {
  work.WriteFile(L"victim.txt", "keep me");
  std::string victim = Narrow(In(L"victim.txt"));
  // The path goes into a JSON string, where a backslash has to be doubled: C:\a is written C:\\a.
  // The undoubled path in victim is what the report should show.
  std::string escaped;
  for (const char c : victim) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  // The text closes the three elements it stands in, adds a file element, and opens the three
  // again. Put in unescaped, it would leave the document balanced, with the file element outside
  // the adapter.
  const std::string injected = "x</RegistryPath></AdapterInfo></Adapter><RC_FILE_TAG CLEANUP=\\\"1\\\">" + escaped +
                               "</RC_FILE_TAG><Adapter><AdapterInfo><RegistryPath>y";
  // The second name holds an ampersand, which would make the report ill-formed if it were not
  // escaped, so the test covers both ways in which the file elements might be read.
  for (const char* name : {"Lab", "Lab & Test"}) {
    SCOPED_TRACE(name);
    work.WriteFile(L"scenario.json", std::string(R"({"adapters": [{"AdapterId": 1, "AdapterName": ")") + name +
                                         R"(", "RegistryPath": ")" + injected + R"("}]})");
    const ScopedEnvironment scenario(L"SOLVIAPI_SCENARIO", In(L"scenario.json"));
    const Outcome run = Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", In(L"out")});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    // The provider writes the text escaped, so it is no element at all.
    ASSERT_NE(ReadFileBytes(In(L"out\\report.xml")).find(victim + "&lt;/RC_FILE_TAG&gt;"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(In(L"victim.txt")), "keep me");
    // The index lists the files of the bundle, so a missing name here shows that the file was not
    // even considered, besides staying as it was.
    EXPECT_EQ(ReadFileBytes(In(L"out\\files\\index.txt")).find("victim.txt"), std::string::npos);
  }
}

// Network names come from the air; the report carries them in CDATA as they are.
TEST_F(UlhostE2E, HostileNetworkNameStaysText) {
  work.WriteFile(L"scenario.json", R"({"adapters": [{"AdapterId": 1, "AdapterName": "Lab",
    "functions": {"WifiGetScanList": {"result": 0, "networks": [{"SSID": "<img src=x onerror=alert(1)>",
    "RSSI": -40, "Channel": 6}]}}}]})");
  const ScopedEnvironment scenario(L"SOLVIAPI_SCENARIO", In(L"scenario.json"));
  const Outcome run = Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", In(L"out")});
  EXPECT_EQ(run.exitCode, 0u) << run.output;
  EXPECT_NE(ReadFileBytes(In(L"out\\summary.txt")).find("Report:        well-formed XML"), std::string::npos);
  const std::string page = ReadFileBytes(In(L"out\\report.html"));
  // The name has to appear in the page as escaped text. The check after it alone would also pass
  // if the network were missing from the page.
  EXPECT_NE(page.find("<td class=\"ssid\">&lt;img src=x onerror=alert(1)&gt;</td>"), std::string::npos) << page;
  EXPECT_EQ(page.find("<img"), std::string::npos);
}

TEST_F(UlhostE2E, AnIllFormedReportIsKeptAndShownEscaped) {
  const Outcome run = Ulhost({L"report", L"--config", In(L"config.xml"), L"--out", In(L"out"), L"--provider",
                              BinaryPath(L"tests\\host\\ill_formed_provider.dll")});
  EXPECT_EQ(run.exitCode, 0u) << "the bundle is complete; the report is the provider's";

  const std::string xml = ReadFileBytes(In(L"out\\report.xml"));
  const std::size_t at = xml.find("<AdapterName>Lab & <Test></AdapterName>");
  // An ASSERT, because the position is used as an iterator offset next and npos would lie far past
  // the end.
  ASSERT_NE(at, std::string::npos) << "kept as it came: " << xml;
  // Line numbers start at 1, so the line is one more than the breaks before the text. It is
  // counted in the file as written, which keeps the expectation right whatever stands above the
  // element.
  const auto line = 1 + std::count(xml.begin(), xml.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  const std::string summary = ReadFileBytes(In(L"out\\summary.txt"));
  EXPECT_NE(summary.find("NOT well-formed XML: "), std::string::npos) << summary;
  EXPECT_NE(summary.find("at line " + std::to_string(line) + ", column "), std::string::npos) << summary;

  const std::string page = ReadFileBytes(In(L"out\\report.html"));
  EXPECT_NE(page.find("id=\"not-well-formed\""), std::string::npos);
  EXPECT_NE(page.find("&lt;AdapterName&gt;Lab &amp; &lt;Test&gt;&lt;/AdapterName&gt;"), std::string::npos);
  // Even when the report cannot be parsed as XML, the file named in its RC_FILE_TAG has to be
  // listed on the page.
  EXPECT_NE(page.find("<td class=\"mono\">TEMP\\RegOutput_Drivers.xml</td>"), std::string::npos)
      << "the files are still found" << page;
}

// The scripted scenario walks the RSSI down, drops the link for two
// samples, comes back and roams to the other access point of the network.
TEST_F(UlhostE2E, AWatchKeepsEverySampleAndNamesTheDropAndTheRoam) {
  const ScopedEnvironment scenario(L"SOLVIAPI_SCENARIO", SourcePath(L"simulator\\watch_scenario.json"));
  // The scenario scripts its scan lists call by call: scanned at every
  // tick, its roam comes where it is scripted.
  const Outcome run = Ulhost({L"watch", L"--config", In(L"config.xml"), L"--for", L"2s", L"--every", L"200ms",
                              L"--scan-every", L"200ms", L"--out", In(L"watch")});
  ASSERT_EQ(run.exitCode, 0u) << run.output;

  std::vector<nlohmann::json> events;
  nlohmann::json summary;
  std::istringstream lines(ReadFileBytes(In(L"watch\\watch.jsonl")));
  // Each line of watch.jsonl is a JSON object of its own. Events are kept in their order; summary
  // stays null if no line of that type comes, which the check after the loop catches.
  for (std::string line; std::getline(lines, line);) {
    const auto object = nlohmann::json::parse(line);
    if (object["type"] == "event") events.push_back(object);
    if (object["type"] == "summary") summary = object;
  }
  ASSERT_TRUE(summary.is_object()) << "the summary closes watch.jsonl";
  // A tick that overran is skipped, not taken twice; every tick is one or the other.
  const auto samples = summary["samples"].get<long long>();
  // Two seconds at 200 ms make 10 ticks.
  EXPECT_EQ(samples + summary["skippedTicks"].get<long long>(), 10) << summary;
  ASSERT_GE(samples, 8) << "the drop and the roam come with the first eight samples";

  const std::string csv = ReadFileBytes(In(L"watch\\watch.csv"));
  // One row for each sample, and one for the header.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), samples + 1) << csv;
  // The fields before the adapter's name are left out of the search. This is a row with the link
  // up: BSSID, channel 6 and an RSSI of -52.
  EXPECT_NE(csv.find(",Wireless Network Connection,1,1,1,00:1B:2F:6A:10:C2,6,-52,88,2,5,4,3,4,9\r\n"),
            std::string::npos)
      << csv;
  // With the link down the BSSID and the channel are empty fields and not zeros, so the columns
  // after them keep their places.
  EXPECT_NE(csv.find(",Wireless Network Connection,1,0,0,,,-91,0,2,0,4,3,4,9\r\n"), std::string::npos) << csv;

  // Returns the first event of a kind, or null. The pointer leads into events, which must not
  // change while it is used.
  const auto find = [&](const char* kind) -> const nlohmann::json* {
    for (const auto& event : events) {
      if (event["kind"] == kind) return &event;
    }
    return nullptr;
  };
  const nlohmann::json* dropped = find("disconnected");
  const nlohmann::json* back = find("reconnected");
  const nlohmann::json* roamed = find("roamed");
  ASSERT_TRUE(dropped && back && roamed) << run.output;
  EXPECT_EQ((*dropped)["fromBssid"], "00:1B:2F:6A:10:C2");
  // The link is down for two samples 200 ms apart, so about 0.4 s pass until it is seen again; 0.3
  // leaves room for ticks that are not exact.
  EXPECT_GT((*back)["gapSeconds"].get<double>(), 0.3);
  EXPECT_EQ((*roamed)["fromBssid"], "00:1B:2F:6A:10:C2");
  EXPECT_EQ((*roamed)["toBssid"], "00:1B:2F:6A:10:C7");
  EXPECT_EQ((*roamed)["toChannel"], 44);
  EXPECT_EQ((*roamed)["rssiAfterDbm"], -58);

  EXPECT_NE(run.output.find("disconnected 1, reconnected 1, roamed 1"), std::string::npos) << run.output;
  const std::string page = ReadFileBytes(In(L"watch\\watch.html"));
  // The three bytes between the addresses are the UTF-8 form of the arrow U+2192.
  EXPECT_NE(page.find("00:1B:2F:6A:10:C2 \xE2\x86\x92 00:1B:2F:6A:10:C7"), std::string::npos);
  EXPECT_TRUE(page.ends_with("</html>\n"));
}

// watch --redact writes no BSSID of the scenario, only its maker's prefix;
// report --with-watch puts a watch into the bundle and its archive, and a
// redacted bundle redacts the watch it takes in.
TEST_F(UlhostE2E, AWatchIsRedactedAsABundleIsAndABundleTakesItIn) {
  const ScopedEnvironment scenario(L"SOLVIAPI_SCENARIO", SourcePath(L"simulator\\watch_scenario.json"));
  const char* bssid = "00:1B:2F:6A:10:C2";
  // Runs the same one-second watch with or without --redact, so that the two folders differ in the
  // redaction and not in what was asked for.
  const auto watch = [&](const wchar_t* out, bool redact) {
    std::vector<std::wstring> arguments{L"watch", L"--config",     In(L"config.xml"), L"--for", L"1s",  L"--every",
                                        L"200ms", L"--scan-every", L"200ms",          L"--out", In(out)};
    if (redact) arguments.push_back(L"--redact");
    const Outcome run = Ulhost(arguments);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
  };
  watch(L"redacted-watch", true);
  watch(L"plain-watch", false);
  // Finding the address in the plain files proves that the scenario brings it into each of the
  // three, so its absence from the redacted ones means something.
  for (const wchar_t* file : {L"watch.csv", L"watch.jsonl", L"watch.html"}) {
    SCOPED_TRACE(Narrow(file));
    const std::string redacted = ReadFileBytes(In(L"redacted-watch\\") + file);
    EXPECT_EQ(redacted.find(bssid), std::string::npos);
    EXPECT_NE(redacted.find("00:1B:2F:"), std::string::npos) << "the maker's prefix stays";
    EXPECT_NE(ReadFileBytes(In(L"plain-watch\\") + file).find(bssid), std::string::npos);
  }
  EXPECT_NE(ReadFileBytes(In(L"redacted-watch\\watch.jsonl")).find("\"redacted\":true"), std::string::npos);

  const Outcome plain = Ulhost({L"report", L"--config", In(L"config.xml"), L"--zip", L"--with-watch",
                                In(L"plain-watch"), L"--out", In(L"bundle")});
  ASSERT_EQ(plain.exitCode, 0u) << plain.output;
  // Without --redact the watch must be taken over byte for byte.
  EXPECT_EQ(ReadFileBytes(In(L"bundle\\watch\\watch.jsonl")), ReadFileBytes(In(L"plain-watch\\watch.jsonl")));
  const auto members = ArchiveMembers(In(L"bundle.zip"));
  for (const char* name : {"watch/watch.html", "watch/watch.jsonl", "watch/watch.csv"}) {
    EXPECT_TRUE(members.contains(name)) << name;
  }
  EXPECT_NE(ReadFileBytes(In(L"bundle\\summary.txt")).find("Watch:         watch/watch.html"), std::string::npos);
  EXPECT_NE(ReadFileBytes(In(L"bundle\\report.html")).find("href=\"watch/watch.html\""), std::string::npos);

  const Outcome redacted = Ulhost({L"report", L"--config", In(L"config.xml"), L"--redact", L"--with-watch",
                                   In(L"plain-watch"), L"--out", In(L"redacted-bundle")});
  ASSERT_EQ(redacted.exitCode, 0u) << redacted.output;
  // The watch taken in here was recorded without redaction, so the address can only have been
  // removed while the bundle was made.
  EXPECT_EQ(ReadFileBytes(In(L"redacted-bundle\\watch\\watch.csv")).find(bssid), std::string::npos);
}

// A scan can take the radio off its channel: the watch asks for the scan
// list every --scan-every, on the two ticks after one that found the link
// down, and at the first; the link's own figures at every tick.
TEST_F(UlhostE2E, AWatchAsksForTheScanListOnlyAsOftenAsItMust) {
  const ScopedEnvironment scenario(L"SOLVIAPI_SCENARIO", SourcePath(L"simulator\\watch_scenario.json"));
  // The run lasts 2 s, so a scan every 30 s falls due only at the first tick and the others must
  // come from the link being down. At 200 ms each tick scans.
  const struct {
    const wchar_t* scanEvery;
    bool everyTick;
  } cases[] = {{L"30s", false}, {L"200ms", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.scanEvery));
    const std::wstring log = In(L"calls.log");
    // The log of the case before is removed, so that the counts below come from this run alone.
    DeleteFileW(log.c_str());
    const ScopedEnvironment calls(L"SOLVIAPI_CALL_LOG", log);
    const Outcome run = Ulhost({L"watch", L"--config", In(L"config.xml"), L"--for", L"2s", L"--every", L"200ms",
                                L"--scan-every", c.scanEvery, L"--out", In(L"watch")});
    ASSERT_EQ(run.exitCode, 0u) << run.output;

    // The samples' association, from the CSV's fifth column.
    std::vector<bool> associated;
    std::istringstream rows(ReadFileBytes(In(L"watch\\watch.csv")));
    std::string row;
    // Drops the header, which is no sample.
    std::getline(rows, row);
    while (std::getline(rows, row)) {
      std::istringstream fields(row);
      std::string field;
      // Reading five times leaves the fifth field in field. Splitting at each comma is enough
      // because the scenario's adapter name holds none.
      for (int i = 0; i < 5; ++i) std::getline(fields, field, ',');
      associated.push_back(field == "1");
    }
    ASSERT_GE(associated.size(), 8u);
    std::size_t expected = 0;
    // With the link down at samples 3 and 4, counted from 0, and scans every 30 s, the scan list
    // is expected at 0, 4, 5 and 6. Sample 3 itself gets none, as the drop is only known after it;
    // 5 and 6 follow from sample 4.
    for (std::size_t i = 0; i < associated.size(); ++i) {
      const bool afterDown = (i >= 1 && !associated[i - 1]) || (i >= 2 && !associated[i - 2]);
      expected += c.everyTick || i == 0 || afterDown ? 1 : 0;
    }
    const std::string made = ReadFileBytes(log);
    // Counts the lines of the log that end in the name. The line break keeps out functions whose
    // names only begin the same way.
    const auto count = [&](const std::string& function) {
      std::size_t n = 0;
      for (std::size_t at = made.find(function + "\n"); at != std::string::npos;
           at = made.find(function + "\n", at + 1))
        ++n;
      return n;
    };
    EXPECT_EQ(count("WifiGetScanList"), expected) << made;
    EXPECT_EQ(count("GetAssociationStatus"), associated.size()) << "the link's state at every tick";
    // Checks the expectation itself: if it equalled the number of samples, the case would not show
    // that any scan was spared.
    if (!c.everyTick) EXPECT_LT(expected, associated.size()) << "the scenario's link is up most of the time";
  }
}

}  // namespace
}  // namespace wifi::e2e
