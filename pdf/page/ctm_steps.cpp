/*
 * Compares two step lists from the innermost step outwards, stopping early where they share a
 * tail.
 */
#include "pdf/page/ctm_steps.h"

bool SameCtmSteps(const CPDF_CtmStep* a, const CPDF_CtmStep* b) {
  while (a && b) {
    if (a == b) return true;
    if (a->depth != b->depth || !(a->matrix == b->matrix)) return false;
    a = a->outer.get();
    b = b->outer.get();
  }
  return a == b;
}
