#pragma once

// Counts every operator new of the program and the bytes they hold. The replacements are
// defined here, so include this header in exactly one file of a program. The GL driver and
// other C libraries allocate with malloc directly and are not counted: what is counted is
// the heap our own code (and the C++ libraries it uses) asks for.

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace test {

struct Allocations {
  static inline std::atomic<uint64_t> count{0};
  static inline std::atomic<int64_t> liveBytes{0};
};

namespace detail {
inline void* Counted(void* p) {
  if (!p) return nullptr;
  Allocations::count.fetch_add(1, std::memory_order_relaxed);
  Allocations::liveBytes.fetch_add(int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}
inline void* New(std::size_t size) {
  void* p = Counted(std::malloc(size ? size : 1));
  if (!p) throw std::bad_alloc();
  return p;
}
inline void* NewAligned(std::size_t size, std::align_val_t align) {
  void* p = nullptr;
  std::size_t a = std::max(sizeof(void*), std::size_t(align));
  if (posix_memalign(&p, a, size ? size : 1) != 0) throw std::bad_alloc();
  return Counted(p);
}
inline void Delete(void* p) {
  if (!p) return;
  Allocations::liveBytes.fetch_sub(int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace detail

}  // namespace test

void* operator new(std::size_t n) {
  return test::detail::New(n);
}
void* operator new[](std::size_t n) {
  return test::detail::New(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return test::detail::Counted(std::malloc(n ? n : 1));
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return test::detail::Counted(std::malloc(n ? n : 1));
}
void* operator new(std::size_t n, std::align_val_t a) {
  return test::detail::NewAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return test::detail::NewAligned(n, a);
}
void operator delete(void* p) noexcept {
  test::detail::Delete(p);
}
void operator delete[](void* p) noexcept {
  test::detail::Delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
  test::detail::Delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  test::detail::Delete(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  test::detail::Delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  test::detail::Delete(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  test::detail::Delete(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  test::detail::Delete(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  test::detail::Delete(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  test::detail::Delete(p);
}
