// The ordered list of a host's page objects (the paint order). Positions are stable: deleting
// one object leaves every other position valid.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/mem_mgr.h"
#include "pdf/page/page_object.h"

struct CPDF_ObjectNode;
// A position in the list; null means none.
using CPDF_ObjectPos = CPDF_ObjectNode*;

struct CPDF_ObjectNode {
  CPDF_ObjectNode* next;
  CPDF_ObjectNode* prev;
  CPDF_PageObject* object;
};

class CPDF_ObjectList {
 public:
  CPDF_ObjectList() = default;
  CPDF_ObjectList(const CPDF_ObjectList&) = delete;
  CPDF_ObjectList& operator=(const CPDF_ObjectList&) = delete;
  // Destroys every object.
  ~CPDF_ObjectList();

  int32_t Count() const { return count_; }
  CPDF_ObjectPos First() const { return head_; }
  CPDF_ObjectPos Last() const { return tail_; }
  static CPDF_ObjectPos Next(CPDF_ObjectPos pos) { return pos ? pos->next : nullptr; }
  static CPDF_ObjectPos Prev(CPDF_ObjectPos pos) { return pos ? pos->prev : nullptr; }
  static CPDF_PageObject* ObjectAt(CPDF_ObjectPos pos) { return pos ? pos->object : nullptr; }

  // Appends; the list owns the object. None when memory runs out (the object is destroyed).
  CPDF_ObjectPos Push(std::unique_ptr<CPDF_PageObject> object);
  // Destroys the object at `pos` and unlinks it; when the list becomes empty its node blocks
  // are freed.
  void DeleteAt(CPDF_ObjectPos pos);
  // Destroys every object and frees the node blocks.
  void Clear();

 private:
  CPDF_ObjectNode* head_ = nullptr;
  CPDF_ObjectNode* tail_ = nullptr;
  CPDF_ObjectNode* free_ = nullptr;
  int32_t count_ = 0;
  std::vector<CQZ_UniqueBlock<CPDF_ObjectNode>> blocks_;
};
