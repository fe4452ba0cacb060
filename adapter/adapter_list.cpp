#include "adapter/adapter_list.h"

#include <algorithm>

#include "adapter/adapter_api.h"
#include "adapter/library_call.h"
#include "base/decimal_text.h"

namespace wifi {

std::optional<std::vector<std::uint8_t>> TakeAdapterList(const platform::LoadedLibrary& library,
                                                         platform::Memory& memory,
                                                         std::vector<std::u16string>& errors) {
  auto getAdapterList = platform::FindFunction<AdapterListFunction>(library, "WifiGetAdapterList");
  if (getAdapterList == nullptr) {
    errors.emplace_back(u"Unable to find WiFiGetAdapterList method in SolviApi.dll");
    return std::nullopt;
  }
  AdapterApiRequest request{kAdapterInterfaceCode, kAdapterListRecordSize};
  void* list = nullptr;
  if (CallLibrary(getAdapterList, &request, &list) != 0) {
    errors.emplace_back(u"Failed to load AdapterList in WiFiGetAdapterList method of SolviApi.dll");
    return std::nullopt;
  }
  if (list == nullptr) return std::nullopt;
  const AdapterList readable(list, memory.ReadableBytes(list, kAdapterListRecordSize));
  const std::int32_t records = readable.Count();
  const auto* bytes = static_cast<const std::uint8_t*>(list);
  std::vector<std::uint8_t> copy;
  if (readable.size() >= 4) {
    copy.assign(bytes, bytes + 4 + static_cast<std::size_t>(records) * kAdapterRecordSize);
    const std::int32_t claimed = readable.RawCount();
    if (records < claimed) {
      errors.push_back(u"Adapter list truncated: " + UnsignedDecimal(static_cast<std::uint32_t>(records)) + u" of " +
                       UnsignedDecimal(static_cast<std::uint32_t>(claimed)) + u" adapters");
    }
  }
  return copy;
}

}  // namespace wifi
