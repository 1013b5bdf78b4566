// Allocator for frame-sized buffers. A fresh 1920x1080 frame is 8 MB; touched for the
// first time through 4 KiB pages it costs some two thousand page faults, which on a virtual
// machine take longer than decoding the picture. Buffers of 2 MiB and more are therefore
// aligned to huge pages and advised to use them (where the kernel allows it), which turns
// those faults into a handful.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

template <typename T>
struct TLargeBufferAllocator {
  using value_type = T;
  static constexpr size_t HugePage = size_t{1} << 21;

  TLargeBufferAllocator() = default;
  template <typename U>
  TLargeBufferAllocator(const TLargeBufferAllocator<U>&) {}

  T* allocate(size_t Count) {
    const size_t Bytes = Count * sizeof(T);
    if (Bytes < HugePage) return static_cast<T*>(::operator new(Bytes));
    const size_t Rounded = (Bytes + HugePage - 1) & ~(HugePage - 1);
    void* Memory = nullptr;
    if (::posix_memalign(&Memory, HugePage, Rounded) != 0) throw std::bad_alloc();
    ::madvise(Memory, Rounded, MADV_HUGEPAGE);
    return static_cast<T*>(Memory);
  }
  void deallocate(T* Memory, size_t Count) {
    if (Count * sizeof(T) < HugePage)
      ::operator delete(Memory);
    else
      std::free(Memory);
  }
  template <typename U>
  bool operator==(const TLargeBufferAllocator<U>&) const {
    return true;
  }
};
