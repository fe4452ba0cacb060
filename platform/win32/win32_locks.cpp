#include <windows.h>

#include "platform/win32/win32_port.h"

namespace wifi::platform::win32 {

namespace {
class CriticalSection final : public Lock {
 public:
  CriticalSection() { InitializeCriticalSection(&section_); }
  ~CriticalSection() override { DeleteCriticalSection(&section_); }
  void Enter() override { EnterCriticalSection(&section_); }
  void Leave() override { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};
}  // namespace

std::unique_ptr<Lock> Win32Locks::CreateNotificationLock() { return std::make_unique<CriticalSection>(); }

}  // namespace wifi::platform::win32
