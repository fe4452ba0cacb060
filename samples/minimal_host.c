/* The smallest host of WiFiProvider.dll: load it by full path, find its
 * exports by ordinal, register a callback, hand over the configuration, set
 * capabilities, take one report into a buffer grown as the contract says,
 * write it to a file as UTF-8, uninitialise and unload.
 *
 *   minimal_host PROVIDER.dll CONFIG.xml REPORT.xml [NAME=VALUE]...
 *
 * Each NAME=VALUE sets one capability (GAI=1, SCANLIST=1, GENREG=1, ...).
 * Exit code 0 on success, 1 when the library or the report fails, 2 on bad
 * usage. Built with any C11 compiler for x64 Windows, for example
 *   x86_64-w64-mingw32-gcc -municode -Iinclude samples/minimal_host.c -o minimal_host.exe
 *   cl /std:c11 /Iinclude samples\minimal_host.c */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "wifi_provider.h"

/* The first buffer is deliberately small, so that the sample shows the
 * growing: a real host starts from the configuration's EstimatedReportSize. */
#define FIRST_REPORT_CHARS 64

static uint32_t Notify(IProviderCallback* self, ProviderNotification* notification) {
  (void)self;
  /* data is the provider's until Notify returns: print it, keep nothing. */
  if (notification->kind == WIFI_NOTIFY_REPORT_STARTED) {
    fwprintf(stderr, L"report started\n");
  } else if (notification->kind == WIFI_NOTIFY_PROGRESS && notification->data != NULL) {
    fwprintf(stderr, L"progress: %ls\n", notification->data);
  }
  return 0;
}

static const IProviderCallbackVtbl callbackTable = {Notify};
static IProviderCallback callback = {&callbackTable};

typedef struct Exports {
  WiFiInitializeFn initialize;
  WiFiRegisterCallbacksFn registerCallbacks;
  WiFiGenerateReportFn generateReport;
  WiFiUninitializeFn uninitialize;
  WiFiSetCapabilitiesFn setCapabilities;
} Exports;

static FARPROC Find(HMODULE library, int ordinal) {
  FARPROC function = GetProcAddress(library, MAKEINTRESOURCEA(ordinal));
  if (function == NULL) fwprintf(stderr, L"the library has no export %d\n", ordinal);
  return function;
}

/* GetProcAddress gives a FARPROC; each export has its own type. */
#define FIND(library, ordinal, type) ((type)(void (*)(void))Find(library, ordinal))

static int FindExports(HMODULE library, Exports* exports) {
  exports->initialize = FIND(library, WIFI_ORDINAL_INITIALIZE, WiFiInitializeFn);
  exports->registerCallbacks = FIND(library, WIFI_ORDINAL_REGISTER_CALLBACKS, WiFiRegisterCallbacksFn);
  exports->generateReport = FIND(library, WIFI_ORDINAL_GENERATE_REPORT, WiFiGenerateReportFn);
  exports->uninitialize = FIND(library, WIFI_ORDINAL_UNINITIALIZE, WiFiUninitializeFn);
  exports->setCapabilities = FIND(library, WIFI_ORDINAL_SET_CAPABILITIES, WiFiSetCapabilitiesFn);
  return exports->initialize && exports->registerCallbacks && exports->generateReport && exports->uninitialize &&
         exports->setCapabilities;
}

/* Appends text to a growing wide string; 0 when memory runs out. */
static int Append(wchar_t** text, size_t* length, const wchar_t* more, size_t count) {
  wchar_t* grown = realloc(*text, (*length + count + 1) * sizeof(wchar_t));
  if (grown == NULL) return 0;
  memcpy(grown + *length, more, count * sizeof(wchar_t));
  *length += count;
  grown[*length] = 0;
  *text = grown;
  return 1;
}

/* Appends text with the characters XML gives a meaning escaped. */
static int AppendEscaped(wchar_t** text, size_t* length, const wchar_t* more, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const wchar_t* escaped = more[i] == L'&' ? L"&amp;" : more[i] == L'<' ? L"&lt;" : more[i] == L'>' ? L"&gt;" : NULL;
    if (!(escaped ? Append(text, length, escaped, wcslen(escaped)) : Append(text, length, more + i, 1))) return 0;
  }
  return 1;
}

/* The capabilities text of the NAME=VALUE arguments, or NULL. */
static wchar_t* CapabilitiesText(int count, wchar_t** settings) {
  wchar_t* text = NULL;
  size_t length = 0;
  if (!Append(&text, &length, L"<Capabilities>", 14)) return NULL;
  for (int i = 0; i < count; ++i) {
    const wchar_t* equals = wcschr(settings[i], L'=');
    if (equals == NULL || equals == settings[i]) {
      fwprintf(stderr, L"not NAME=VALUE: %ls\n", settings[i]);
      free(text);
      return NULL;
    }
    if (!Append(&text, &length, L"<Capability><Name>", 18) ||
        !AppendEscaped(&text, &length, settings[i], (size_t)(equals - settings[i])) ||
        !Append(&text, &length, L"</Name><Value>", 14) ||
        !AppendEscaped(&text, &length, equals + 1, wcslen(equals + 1)) ||
        !Append(&text, &length, L"</Value></Capability>", 21)) {
      free(text);
      return NULL;
    }
  }
  if (!Append(&text, &length, L"</Capabilities>", 15)) {
    free(text);
    return NULL;
  }
  return text;
}

/* The report, grown until it fits, or NULL. */
static wchar_t* TakeReport(const Exports* exports, uint64_t* length) {
  uint64_t capacity = FIRST_REPORT_CHARS;
  for (;;) {
    wchar_t* buffer = malloc((size_t)capacity * sizeof(wchar_t));
    if (buffer == NULL) return NULL;
    *length = capacity;
    const uint32_t result = exports->generateReport(0, buffer, length);
    if (result == WIFI_RESULT_SUCCESS) return buffer;
    free(buffer);
    /* The length is the report's without its zero. The next call does all
     * the work again, and takes a new turn should the report have grown. */
    if (result != WIFI_RESULT_BUFFER_TOO_SMALL || *length < capacity) return NULL;
    fwprintf(stderr, L"buffer of %llu characters too small, growing to %llu\n", (unsigned long long)capacity,
             (unsigned long long)(*length + 1));
    capacity = *length + 1;
  }
}

static int WriteUtf8(const wchar_t* path, const wchar_t* text, uint64_t length) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, (int)length, NULL, 0, NULL, NULL);
  char* utf8 = malloc(bytes > 0 ? (size_t)bytes : 1);
  if (utf8 == NULL) return 0;
  WideCharToMultiByte(CP_UTF8, 0, text, (int)length, utf8, bytes, NULL, NULL);
  FILE* file = _wfopen(path, L"wb");
  int written = file != NULL && fwrite(utf8, 1, (size_t)bytes, file) == (size_t)bytes;
  if (file != NULL && fclose(file) != 0) written = 0;
  free(utf8);
  return written;
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    fwprintf(stderr, L"usage: minimal_host PROVIDER.dll CONFIG.xml REPORT.xml [NAME=VALUE]...\n");
    return 2;
  }
  wchar_t* capabilities = CapabilitiesText(argc - 4, argv + 4);
  if (capabilities == NULL) return 2;

  /* A full path, so that no library is ever taken from the current folder. */
  wchar_t path[MAX_PATH];
  const DWORD full = GetFullPathNameW(argv[1], MAX_PATH, path, NULL);
  HMODULE library = full > 0 && full < MAX_PATH ? LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH) : NULL;
  if (library == NULL) {
    fwprintf(stderr, L"cannot load %ls (error %lu)\n", argv[1], GetLastError());
    free(capabilities);
    return 1;
  }
  int status = 1;
  Exports exports;
  if (FindExports(library, &exports)) {
    exports.registerCallbacks(&callback);
    if (exports.initialize(argv[2]) == WIFI_RESULT_PATH_TOO_LONG) {
      fwprintf(stderr, L"configuration path too long: %ls\n", argv[2]);
    } else {
      /* The provider's first SetCapabilities records the values only. */
      exports.setCapabilities(capabilities, NULL);
      uint64_t length = 0;
      wchar_t* report = TakeReport(&exports, &length);
      if (report == NULL) {
        fwprintf(stderr, L"no report\n");
      } else if (!WriteUtf8(argv[3], report, length)) {
        fwprintf(stderr, L"cannot write %ls\n", argv[3]);
      } else {
        fwprintf(stderr, L"report of %llu characters in %ls\n", (unsigned long long)length, argv[3]);
        status = 0;
      }
      free(report);
    }
    /* Before FreeLibrary: the provider unloads the libraries it loaded. */
    exports.uninitialize();
  }
  FreeLibrary(library);
  free(capabilities);
  return status;
}
