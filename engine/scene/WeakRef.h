#pragma once
// A non-owning handle to a node (or any object shared through std::shared_ptr). Lookups through
// it never hand out a destroyed object: once the last owner lets go, get() returns nullptr.
#include <memory>

namespace engine {

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(const std::shared_ptr<T>& p) : ptr_(p) {}  // NOLINT: implicit on purpose
  // From a raw pointer to an object already owned by a shared_ptr (enable_shared_from_this).
  // An object not (yet) owned gives an empty handle.
  explicit WeakRef(T* p) {
    if (p) {
      if (auto owner = p->weak_from_this().lock()) ptr_ = std::shared_ptr<T>(owner, p);
    }
  }

  T* get() const { return ptr_.lock().get(); }
  std::shared_ptr<T> lock() const { return ptr_.lock(); }
  bool expired() const { return ptr_.expired(); }
  void reset() { ptr_.reset(); }
  explicit operator bool() const { return !ptr_.expired(); }

  // Same object, alive or not (owner identity).
  bool operator==(const WeakRef& o) const { return !ptr_.owner_before(o.ptr_) && !o.ptr_.owner_before(ptr_); }

 private:
  std::weak_ptr<T> ptr_;
};

}  // namespace engine
