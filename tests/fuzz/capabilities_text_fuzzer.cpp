// Arbitrary bytes as a capabilities text (UTF-16 units, all bytes but the
// last) through SetCapabilities against the port doubles, or, when the last
// byte asks for it, through the parser alone with an allocator that runs
// out, so that expat's out-of-memory paths and a full configuration's
// elements are parsed too. Commands run only through the system
// directory's interpreter, and no registry key stays open.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "capabilities/providers_parser.h"
#include "tests/capabilities/capability_holder.h"
#include "tests/doubles/fake_port.h"

namespace {

std::size_t allocationsLeft = 0;
void* Allocate(std::size_t size) { return allocationsLeft-- == 0 ? nullptr : std::malloc(size); }
void* Reallocate(void* block, std::size_t size) { return allocationsLeft-- == 0 ? nullptr : std::realloc(block, size); }
const XML_Memory_Handling_Suite kRationed{Allocate, Reallocate, std::free};

// One port and one provider for the run; each input leaves them as it
// found them.
struct Harness {
  wifi::testing::FakePort fake;
  std::unique_ptr<wifi::testing::CapabilityHolder> provider;
};
Harness* harness = nullptr;

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static Harness instance;
  instance.provider = std::make_unique<wifi::testing::CapabilityHolder>(instance.fake.port);
  harness = &instance;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The last byte: bit 0 makes this the provider's first configuration
  // (values recorded, nothing applied); from 96 on the rest is the number
  // of allocations expat gets before it runs out.
  const std::uint8_t mode = data[size - 1];
  std::u16string text((size - 1) / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);

  if (mode >> 1 >= 96) {
    allocationsLeft = (mode >> 1) - 96;
    wifi::CProvidersParser parser(&kRationed);
    parser.Parse(text.c_str());
    return 0;
  }

  wifi::testing::FakePort& fake = harness->fake;
  wifi::testing::CapabilityHolder& provider = *harness->provider;
  // A register that already exists, so the read and the arithmetic on
  // whatever it holds are reached as well as the creation.
  fake.registry.SetDword(u"HKEY_CURRENT_USER\\Software\\Test", u"Level", mode);
  provider.firstConfiguration = (mode & 1) != 0;
  provider.SetCapabilities(text.c_str());

  const std::u16string interpreter = fake.environment.systemDirectory + u"\\cmd.exe";
  for (const wifi::testing::RunCommand& run : fake.processes.runs) Check(run.application == interpreter);
  Check(fake.registry.openHandles() == 0);

  fake.registry = {};
  fake.processes.runs = {};
  provider.capabilityValues.clear();
  provider.capabilityPaths.clear();
  provider.dependentKeys = {};
  return 0;
}
