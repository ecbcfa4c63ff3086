// A handle to a shared, reference-counted record with copy on write: readers share one record,
// a writer gets a record of its own first. Holders of the same record see one another's
// record only until one of them writes.
#pragma once

#include <cstdint>
#include <utility>

#include "base/retain_ptr.h"

template <typename T>
class CPDF_CowRef {
 public:
  CPDF_CowRef() = default;

  // Null when the handle holds no record.
  const T* Get() const { return ref_ ? &ref_->value : nullptr; }
  const T* operator->() const { return Get(); }
  explicit operator bool() const { return static_cast<bool>(ref_); }

  // The record to change: a default one when there is none, a copy when another handle
  // shares it. Null only when memory runs out.
  T* GetWritable() {
    if (!ref_) {
      ref_ = QZ_MakeRetain<Counted>();
    } else if (ref_->RefCount() > 1) {
      ref_ = QZ_MakeRetain<Counted>(ref_->value);
    }
    return ref_ ? &ref_->value : nullptr;
  }

  void Reset() { ref_.Reset(); }
  // Same record (or both none).
  bool operator==(const CPDF_CowRef& other) const { return ref_ == other.ref_; }
  // Number of handles sharing the record; 0 for none.
  int32_t ShareCount() const { return ref_ ? ref_->RefCount() : 0; }

 private:
  class Counted final : public CQZ_Retainable {
   public:
    Counted() = default;
    explicit Counted(const T& from) : value(from) {}
    T value;
  };

  CQZ_RetainPtr<Counted> ref_;
};
