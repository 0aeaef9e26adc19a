#pragma once

#include <cstddef>
#include <new>
#include <utility>

// An allocator whose blocks start on a cache line and end on one: a block that one thread
// writes all the time then shares no line with a block that another thread uses (two
// lines of 64 bytes, as processors fetch lines in pairs). For the buffers of the .mus
// text and of the notes, which the threads of one conversion hand to each other.

namespace notarex::midi {

template <typename T>
struct LineAligned {
  using value_type = T;
  static constexpr std::size_t kLine = 128;

  LineAligned() = default;
  template <typename U>
  LineAligned(const LineAligned<U>&) noexcept {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = (n * sizeof(T) + kLine - 1) / kLine * kLine;
    return static_cast<T*>(::operator new (bytes, std::align_val_t{kLine}));
  }
  void deallocate(T* p, std::size_t) noexcept { ::operator delete (p, std::align_val_t{kLine}); }
  // Elements made without a value are left as they come (default-initialised), not
  // zeroed: a buffer that is written before it is read need not be filled first.
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  template <typename U>
  bool operator==(const LineAligned<U>&) const noexcept {
    return true;
  }
};

}  // namespace notarex::midi
