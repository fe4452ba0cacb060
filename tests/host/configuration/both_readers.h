// What ulhost takes from a capabilities text and from a provider
// information text, once as the provider's parser reads them and once as
// ulhost's own reader does, written out field by field so that the two can
// be compared.
#pragma once

#include <string>

namespace ulhost::testing {

std::u16string CapabilitiesAsProviderReads(const std::u16string& text);
std::u16string CapabilitiesAsHostReads(const std::u16string& text);
std::u16string ProviderAsProviderReads(const std::u16string& text);
std::u16string ProviderAsHostReads(const std::u16string& text);

}  // namespace ulhost::testing
