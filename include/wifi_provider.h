/* WiFiProvider.dll for a host that loads it: the exports by ordinal, the
 * callback the provider reports progress through, the notification record,
 * the result codes and the buffer sizes. C, usable from C++; x64 Windows
 * only. docs/integration.md gives the whole contract.
 *
 * Every export may be called from any thread. Each call runs under one
 * process-wide lock of the library, which is also held while the host's
 * Notify runs; a call from inside Notify on the same thread goes through, a
 * Notify that makes another thread call an export and waits for it
 * deadlocks. Texts are zero-terminated UTF-16. */
#ifndef WIFI_PROVIDER_H
#define WIFI_PROVIDER_H

#if !defined(_WIN64)
#error "WiFiProvider.dll is an x64 Windows library"
#endif

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The exports' ordinals (GetProcAddress(module, MAKEINTRESOURCEA(n))).
 * Ordinal 2 is not assigned. */
#define WIFI_ORDINAL_INITIALIZE 1
#define WIFI_ORDINAL_REGISTER_CALLBACKS 3
#define WIFI_ORDINAL_START_LOGGING 4
#define WIFI_ORDINAL_STOP_LOGGING 5
#define WIFI_ORDINAL_GENERATE_REPORT 6
#define WIFI_ORDINAL_UNINITIALIZE 7
#define WIFI_ORDINAL_ENUM_CAPABILITIES 8
#define WIFI_ORDINAL_SET_CAPABILITIES 9
#define WIFI_ORDINAL_GET_PROVIDER_INFO 10

/* Result codes; the exports return no others. */
#define WIFI_RESULT_SUCCESS 0u
/* GenerateReport: the report and its zero did not fit; *length holds the
 * report's length, and a buffer of *length + 1 characters takes it. */
#define WIFI_RESULT_BUFFER_TOO_SMALL 1u
/* Initialize: the path does not fit WIFI_CONFIG_PATH_CHARS; no path is kept. */
#define WIFI_RESULT_PATH_TOO_LONG 24u

/* The longest configuration path Initialize keeps, its zero included. */
#define WIFI_CONFIG_PATH_CHARS 260
/* The room EnumCapabilities writes into whatever the length says: the slice
 * of a configuration cut at 128000 characters and its zero. */
#define WIFI_CAPABILITIES_BUFFER_CHARS 128001
/* A GetProviderInfo buffer of this size takes the whole text. */
#define WIFI_PROVIDER_INFO_BUFFER_CHARS 128001

/* GenerateReport flags. With this bit set the report is made only when the
 * capability WIFIPLR is enabled; otherwise the call returns 0 at once and
 * writes nothing. Other bits are ignored. */
#define WIFI_REPORT_FLAG_IF_WIFIPLR 0x1u

/* ProviderNotification.kind */
typedef enum NotificationKind {
  /* Before each stage of a report; data is the stage's text. */
  WIFI_NOTIFY_PROGRESS = 1,
  /* Once at the start of each report, before anything else; data is null. */
  WIFI_NOTIFY_REPORT_STARTED = 2
} NotificationKind;

/* Built on the provider's stack for one Notify call. data is freed as soon
 * as Notify returns: copy what is to be kept. */
typedef struct ProviderNotification {
  uint32_t kind;       /* a NotificationKind */
  uint32_t padding;    /* not written */
  const wchar_t* data; /* zero-terminated, or null */
  uint64_t size;       /* bytes of data, its zero included; 0 without data */
} ProviderNotification;

/* The host's callback object. The provider calls only the first operation
 * of its table, never releases the object, and ignores Notify's result. A
 * C++ host derives from IProviderCallback; a C host fills the table. */
#ifdef __cplusplus
class IProviderCallback {
 public:
  virtual uint32_t Notify(ProviderNotification* notification) = 0;

 protected:
  ~IProviderCallback() {}
};
#else
typedef struct IProviderCallback IProviderCallback;
typedef struct IProviderCallbackVtbl {
  uint32_t (*Notify)(IProviderCallback* self, ProviderNotification* notification);
} IProviderCallbackVtbl;
struct IProviderCallback {
  const IProviderCallbackVtbl* lpVtbl;
};
#endif

/* 1. Keeps the providers configuration's path (null: nothing changes);
 * WIFI_RESULT_PATH_TOO_LONG for a path of WIFI_CONFIG_PATH_CHARS or more. */
typedef uint32_t (*WiFiInitializeFn)(const wchar_t* configPath);
/* 3. Keeps the callback (null: no notifications); 0. */
typedef uint32_t (*WiFiRegisterCallbacksFn)(IProviderCallback* callback);
/* 4, 5. Set and clear a flag nothing else reads; 0. */
typedef uint32_t (*WiFiStartLoggingFn)(void);
typedef uint32_t (*WiFiStopLoggingFn)(void);
/* 6. The report into buffer: *length is the capacity in characters on entry
 * and the report's length without its zero on return. 0: copied with its
 * zero; WIFI_RESULT_BUFFER_TOO_SMALL: nothing copied, call again with room
 * for *length + 1 characters (all the work is done again). */
typedef uint32_t (*WiFiGenerateReportFn)(uint32_t flags, wchar_t* buffer, uint64_t* length);
/* 7. Destroys the provider; the next call starts a fresh one with nothing
 * set. Call it before FreeLibrary; 0. */
typedef uint32_t (*WiFiUninitializeFn)(void);
/* 8. The configuration's Capabilities element into a buffer of
 * WIFI_CAPABILITIES_BUFFER_CHARS; *length is not read, and is set to the
 * characters written, the zero included. Unchanged when the file cannot be
 * read. 0. */
typedef uint32_t (*WiFiEnumCapabilitiesFn)(wchar_t* buffer, uint64_t* length);
/* 9. Records the values of a Capabilities text; from the provider's second
 * call on also sets log levels and runs logging commands. unused: pass null. 0. */
typedef uint32_t (*WiFiSetCapabilitiesFn)(const wchar_t* capabilities, void* unused);
/* 10. The configuration without its Capabilities element, cut to the
 * capacity *length gives (its zero included); *length is set to the
 * characters written without the zero, 0 for a null buffer. Unchanged when
 * the file cannot be read. 0. */
typedef uint32_t (*WiFiGetProviderInfoFn)(wchar_t* buffer, uint64_t* length);

#ifdef __cplusplus
}  // extern "C"
#endif

/* The record's layout is the library's, whichever compiler builds the host. */
#ifdef __cplusplus
static_assert(offsetof(ProviderNotification, kind) == 0, "kind at 0");
static_assert(offsetof(ProviderNotification, data) == 8, "data at 8");
static_assert(offsetof(ProviderNotification, size) == 16, "size at 16");
static_assert(sizeof(ProviderNotification) == 24, "24 bytes");
static_assert(sizeof(wchar_t) == 2, "UTF-16 characters");
#else
_Static_assert(offsetof(ProviderNotification, kind) == 0, "kind at 0");
_Static_assert(offsetof(ProviderNotification, data) == 8, "data at 8");
_Static_assert(offsetof(ProviderNotification, size) == 16, "size at 16");
_Static_assert(sizeof(ProviderNotification) == 24, "24 bytes");
_Static_assert(sizeof(wchar_t) == 2, "UTF-16 characters");
_Static_assert(offsetof(IProviderCallback, lpVtbl) == 0, "the table first");
#endif

#endif /* WIFI_PROVIDER_H */
