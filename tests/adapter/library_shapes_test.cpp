// The simulator's shapes of the adapter library, written apart from the
// adapter sections' own, must be the same: the end-to-end tests compare the
// reports over the simulator, but an argument of another type or a header
// of another layout would only show as a crash or a silent misreading.
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "adapter/adapter_api.h"
#include "simulator/library_shapes.h"

namespace wifi {
namespace {

// The simulator's function shape with the provider's request type in place
// of its own.
template <class Function>
struct WithProvidersRequest;
template <class Result, class... Arguments>
struct WithProvidersRequest<Result (*)(Arguments...)> {
  using type = Result (*)(
      std::conditional_t<std::is_same_v<Arguments, solvi::Request*>, AdapterApiRequest*, Arguments>...);
};
TEST(LibraryShapesTest, TheSimulatorAndTheSectionsAgree) {
  EXPECT_EQ(solvi::kInterfaceCode, kAdapterInterfaceCode);
  EXPECT_EQ(solvi::kAdapterListSize, kAdapterListRecordSize);
  EXPECT_EQ(solvi::kAdapterRecordSize, kAdapterRecordSize);
  EXPECT_EQ(solvi::kMaxAdapters, static_cast<std::size_t>(kMaxAdapters));

  EXPECT_EQ(sizeof(solvi::Request), sizeof(AdapterApiRequest));
  EXPECT_EQ(offsetof(solvi::Request, interfaceCode), offsetof(AdapterApiRequest, interfaceCode));
  EXPECT_EQ(offsetof(solvi::Request, recordSize), offsetof(AdapterApiRequest, recordSize));

  EXPECT_TRUE((std::is_same_v<WithProvidersRequest<solvi::AdapterListFunction>::type, AdapterListFunction>));
  EXPECT_TRUE((std::is_same_v<WithProvidersRequest<solvi::SupportFunction>::type, SupportFunction>));
  EXPECT_TRUE((std::is_same_v<WithProvidersRequest<solvi::IntegerFunction>::type, IntegerFunction>));
  EXPECT_TRUE((std::is_same_v<WithProvidersRequest<solvi::RecordFunction>::type, RecordFunction>));
  EXPECT_TRUE((std::is_same_v<WithProvidersRequest<solvi::ListFunction>::type, ListFunction>));
}

}  // namespace
}  // namespace wifi
