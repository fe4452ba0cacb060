// The integration kit's header against the library's own definitions: the
// same numbers, the same record, the same callback shape. It only compiles
// when they agree.
#include <cstddef>
#include <type_traits>

#include "include/wifi_provider.h"
#include "provider/export_results.h"
#include "provider/provider_callback.h"
#include "provider/wifi_provider.h"

static_assert(WIFI_RESULT_SUCCESS == wifi::kResultSuccess);
static_assert(WIFI_RESULT_BUFFER_TOO_SMALL == wifi::kResultBufferTooSmall);
static_assert(WIFI_RESULT_PATH_TOO_LONG == wifi::kResultPathTooLong);
static_assert(WIFI_CONFIG_PATH_CHARS == wifi::kPathCapacity);
static_assert(std::uint32_t{WIFI_NOTIFY_PROGRESS} == wifi::kProgress);
static_assert(std::uint32_t{WIFI_NOTIFY_REPORT_STARTED} == wifi::kReportStarted);

static_assert(sizeof(ProviderNotification) == sizeof(wifi::ProviderNotification));
static_assert(offsetof(ProviderNotification, kind) == offsetof(wifi::ProviderNotification, kind));
static_assert(offsetof(ProviderNotification, data) == offsetof(wifi::ProviderNotification, data));
static_assert(offsetof(ProviderNotification, size) == offsetof(wifi::ProviderNotification, size));
static_assert(std::is_same_v<decltype(ProviderNotification::kind), decltype(wifi::ProviderNotification::kind)>);
static_assert(std::is_same_v<decltype(ProviderNotification::size), decltype(wifi::ProviderNotification::size)>);
static_assert(sizeof(*ProviderNotification::data) == sizeof(*wifi::ProviderNotification::data));

// Both callbacks are one table pointer whose first entry is Notify.
static_assert(sizeof(IProviderCallback) == sizeof(wifi::IProviderCallback));
static_assert(std::is_polymorphic_v<IProviderCallback> && std::is_abstract_v<IProviderCallback>);
static_assert(
    std::is_same_v<decltype(&IProviderCallback::Notify), std::uint32_t (IProviderCallback::*)(ProviderNotification*)>);
