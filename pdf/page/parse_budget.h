// What one top-level parse may still spend, shared by the interpreters of the page and of
// every form drawn on it. Once any part runs out, the parse stops where it is and reports that
// it hit a limit: the objects made so far are not the whole content.
#pragma once

#include <cstdint>

#include "pdf/page/content_limits.h"

struct CPDF_ParseLimits {
  uint64_t formParses = kMaxFormParsesPerPage;
  uint64_t objects = kMaxPageObjects;
  // Path points and shown text items.
  uint64_t parts = kMaxPageObjectParts;
  uint64_t contentBytes = kMaxPageContentBytes;
};

class CPDF_ParseBudget {
 public:
  explicit CPDF_ParseBudget(const CPDF_ParseLimits& limits = {}) : limits_(limits), left_(limits) {}

  // Each is false, and the limit is hit, when the budget cannot pay.
  bool TakeFormParse() { return Take(left_.formParses, 1); }
  bool TakeObject() { return Take(left_.objects, 1); }
  bool TakeParts(uint64_t count) { return Take(left_.parts, count); }
  // How many of `count` further content bytes may be fed. When fewer than asked, the caller
  // marks the hit once it has fed those.
  uint64_t TakeContentBytes(uint64_t count) {
    if (count > left_.contentBytes) count = left_.contentBytes;
    left_.contentBytes -= count;
    return count;
  }
  void MarkHit() { hit_ = true; }
  bool Hit() const { return hit_; }
  // Content was left out at a limit of its own (depth, saved states, clip paths) while the
  // parse went on; a parse that hit the budget left out the rest too.
  void MarkCut() { cut_ = true; }
  bool Cut() const { return cut_ || hit_; }

  // What is spent so far.
  CPDF_ParseLimits Spent() const {
    return {limits_.formParses - left_.formParses, limits_.objects - left_.objects,
            limits_.parts - left_.parts, limits_.contentBytes - left_.contentBytes};
  }

 private:
  bool Take(uint64_t& left, uint64_t count) {
    if (hit_ || count > left) {
      hit_ = true;
      return false;
    }
    left -= count;
    return true;
  }

  CPDF_ParseLimits limits_;
  CPDF_ParseLimits left_;
  bool hit_ = false;
  bool cut_ = false;
};
