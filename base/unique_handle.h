// The one owner of every kind of handle: it closes what it holds once, when
// it goes or takes another, and moves but never copies. Its traits say what
// the handle is and how it closes:
//   using Handle = ...;
//   static Handle Invalid();        the value an owner of nothing holds
//   void Close(Handle) const;       static, or through what the traits hold
// Traits with state (the interface a handle came from, which must also close
// it) travel with the handle; an owner is then one line:
//   using OpenFile = UniqueHandle<FileTraits>;
#pragma once

#include <type_traits>
#include <utility>

namespace wifi {

template <class Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) requires std::is_empty_v<Traits> : handle_(handle) {}
  UniqueHandle(Traits traits, Handle handle) : traits_(std::move(traits)), handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : traits_(other.traits_), handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      reset();
      traits_ = other.traits_;
      handle_ = other.release();
    }
    return *this;
  }
  ~UniqueHandle() { reset(); }

  explicit operator bool() const { return handle_ != Traits::Invalid(); }
  Handle get() const { return handle_; }
  const Traits& traits() const { return traits_; }

  // Gives the handle up to a call that closes it itself.
  Handle release() { return std::exchange(handle_, Traits::Invalid()); }
  // Closes what it held and holds `handle` instead.
  void reset(Handle handle = Traits::Invalid()) {
    const Handle old = std::exchange(handle_, handle);
    if (old != Traits::Invalid()) traits_.Close(old);
  }

 private:
  [[no_unique_address]] Traits traits_{};
  Handle handle_ = Traits::Invalid();
};

}  // namespace wifi
