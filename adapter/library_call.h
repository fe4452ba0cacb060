// Every call into the adapter library goes through here. The library is
// foreign code that may throw; what it throws is caught at the call, while
// the library is still loaded, since ending the exception runs the library's
// own clean-up. Caught any later (after a destructor on the way out has
// unloaded the library) that clean-up would run from unloaded code.
#pragma once

#include <cstdint>

namespace wifi {

// The result of a call that threw: a failed call of that function.
inline constexpr std::uint32_t kLibraryCallThrew = 0xFFFFFFFF;

template <class Function, class... Arguments>
std::uint32_t CallLibrary(Function function, Arguments... arguments) noexcept {
  try {
    return function(arguments...);
  } catch (...) {
    return kLibraryCallThrew;
  }
}

}  // namespace wifi
