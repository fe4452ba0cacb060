// One capability value the host sends in place of the configuration's.
#pragma once

#include <string>

namespace ulhost {

struct Setting {
  std::u16string name;  // in any case: capability names are upper-case words
  std::u16string value;
};

}  // namespace ulhost
