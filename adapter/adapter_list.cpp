#include "adapter/adapter_list.h"

#include "adapter/adapter_api.h"

namespace wifi {

AdapterListSpan TakeAdapterList(const platform::LoadedLibrary& library, platform::Memory& memory,
                                std::vector<std::u16string>& errors) {
  auto getAdapterList = platform::FindFunction<AdapterListFunction>(library, "WifiGetAdapterList");
  if (getAdapterList == nullptr) {
    errors.emplace_back(u"Unable to find WiFiGetAdapterList method in SolviApi.dll");
    return {};
  }
  AdapterApiRequest request{kAdapterInterfaceCode, kAdapterListRecordSize};
  void* list = nullptr;
  if (getAdapterList(&request, &list) != 0) {
    errors.emplace_back(u"Failed to load AdapterList in WiFiGetAdapterList method of SolviApi.dll");
    return {};
  }
  return {list, memory.ReadableBytes(list, kAdapterListRecordSize)};
}

}  // namespace wifi
