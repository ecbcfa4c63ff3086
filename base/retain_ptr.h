// Intrusive reference counting for engine objects that several holders share (fonts, colour
// spaces, patterns, images, graphic-state records). Counts are not atomic: a document and its
// pages are used by one thread at a time.
#pragma once

#include <cstdint>
#include <utility>

#include "base/mem_mgr.h"

class CQZ_Retainable : public CQZ_Object {
 public:
  CQZ_Retainable(const CQZ_Retainable&) = delete;
  CQZ_Retainable& operator=(const CQZ_Retainable&) = delete;

  void Retain() const { ++refs_; }
  void Release() const {
    if (--refs_ == 0) delete this;
  }
  int32_t RefCount() const { return refs_; }

 protected:
  CQZ_Retainable() = default;
  virtual ~CQZ_Retainable() = default;

 private:
  mutable int32_t refs_ = 0;
};

// Holds one reference. Null is a valid value.
template <typename T>
class CQZ_RetainPtr {
 public:
  CQZ_RetainPtr() = default;
  CQZ_RetainPtr(std::nullptr_t) {}
  explicit CQZ_RetainPtr(T* obj) : obj_(obj) {
    if (obj_) obj_->Retain();
  }
  CQZ_RetainPtr(const CQZ_RetainPtr& other) : CQZ_RetainPtr(other.obj_) {}
  CQZ_RetainPtr(CQZ_RetainPtr&& other) noexcept : obj_(std::exchange(other.obj_, nullptr)) {}
  template <typename U>
  CQZ_RetainPtr(const CQZ_RetainPtr<U>& other) : CQZ_RetainPtr(other.Get()) {}
  ~CQZ_RetainPtr() { Reset(); }

  CQZ_RetainPtr& operator=(const CQZ_RetainPtr& other) {
    CQZ_RetainPtr(other).Swap(*this);
    return *this;
  }
  CQZ_RetainPtr& operator=(CQZ_RetainPtr&& other) noexcept {
    CQZ_RetainPtr(std::move(other)).Swap(*this);
    return *this;
  }

  void Reset() {
    if (T* old = std::exchange(obj_, nullptr)) old->Release();
  }
  void Swap(CQZ_RetainPtr& other) noexcept { std::swap(obj_, other.obj_); }

  T* Get() const { return obj_; }
  T* operator->() const { return obj_; }
  T& operator*() const { return *obj_; }
  explicit operator bool() const { return obj_ != nullptr; }
  bool operator==(const CQZ_RetainPtr& other) const { return obj_ == other.obj_; }
  bool operator==(std::nullptr_t) const { return obj_ == nullptr; }

 private:
  T* obj_ = nullptr;
};

// A new T held by one reference; null when memory runs out.
template <typename T, typename... Args>
CQZ_RetainPtr<T> QZ_MakeRetain(Args&&... args) {
  return CQZ_RetainPtr<T>(new T(std::forward<Args>(args)...));
}
