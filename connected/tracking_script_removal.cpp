#include "connected/tracking_script_removal.h"

#include <unordered_set>
#include <vector>

#include "connected/connected_limits.h"
#include "connected/tracking_script.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"

namespace {

// The object number under which the script's `Next` action can stand as the open action;
// 0 when there is none to keep.
uint32_t KeptNextNumber(CPDF_DictObj& script, const CPDF_Obj* scriptObj, CPDF_ObjTable& table) {
  CPDF_Obj* next = FindTarget(&script, "Next");
  // An action naming itself as its successor leaves nothing to keep.
  if (!ToDict(next) || next == scriptObj) return 0;
  if (next->IsIndirect()) return next->ObjNum();
  // A direct action belongs to the script's dictionary, which goes away: it becomes an
  // object of its own.
  script.Remove("Next", false);
  const uint32_t number = table.AddObject(next);
  if (number == 0) Discard(next);
  return number;
}

// The actions of the chain, each walked once: indirect ones by number, and at most
// kMaxOpenActionChainActions in all, the bound the detection walk keeps too.
class ChainWalk {
 public:
  explicit ChainWalk(CPDF_TrackingScriptTest& test) : test_(test) {}

  // Drops every tracking script from the `Next` entries of `head` and of the actions that
  // follow it, at any depth.
  void StripBelow(CPDF_Obj* head) {
    Add(head);
    while (!pending_.empty()) {
      CPDF_DictObj* action = pending_.back();
      pending_.pop_back();
      StripNext(*action);
    }
  }

 private:
  void Add(CPDF_Obj* entry) {
    CPDF_DictObj* action = AsDict(Follow(entry));
    if (!action || examined_ >= kMaxOpenActionChainActions) return;
    if (action->IsIndirect() && !visited_.insert(action->ObjNum()).second) return;
    ++examined_;
    pending_.push_back(action);
  }

  // A script is dropped from every `Next` that holds it, also when it was met before through
  // another action; its own `Next` goes with it.
  void StripNext(CPDF_DictObj& action) {
    CPDF_Obj* next = FindTarget(&action, "Next");
    if (CPDF_ArrayObj* array = AsArray(next)) {
      // The entries after a removed one move down: the same position is looked at again, so
      // that a second script right after the first is not passed over.
      for (int i = 0; i < Count(array);) {
        if (test_.IsTrackingScript(DictAt(array, i))) {
          array->Drop(i);
        } else {
          Add(At(array, i));
          ++i;
        }
      }
    } else if (test_.IsTrackingScript(ToDict(next))) {
      action.Remove("Next");
    } else {
      Add(next);
    }
  }

  CPDF_TrackingScriptTest& test_;
  std::vector<CPDF_DictObj*> pending_;
  std::unordered_set<uint32_t> visited_;
  int examined_ = 0;
};

}  // namespace

void RemoveTrackingScript(CPDF_Doc& doc) {
  CPDF_DictObj* catalog = doc.Catalog();
  CPDF_ObjTable& table = doc.Table();
  CPDF_TrackingScriptTest test(doc);
  // A script at the head gives way to its `Next`, which may be a script again.
  std::unordered_set<uint32_t> removedHeads;
  for (int handled = 0; handled < kMaxOpenActionChainActions; ++handled) {
    CPDF_Obj* head = FindTarget(catalog, "OpenAction");
    CPDF_DictObj* openAction = ToDict(head);
    if (!test.IsTrackingScript(openAction)) break;
    const uint32_t scriptNumber = head->ObjNum();
    // A chain of scripts that leads back to one already removed ends with no open action.
    if (head->IsIndirect() && !removedHeads.insert(scriptNumber).second) {
      catalog->Remove("OpenAction");
      break;
    }
    if (const uint32_t nextNumber = KeptNextNumber(*openAction, head, table)) {
      catalog->PutRef("OpenAction", &table, nextNumber);
    } else {
      catalog->Remove("OpenAction");
    }
    table.DeleteObject(scriptNumber);
  }
  ChainWalk(test).StripBelow(FindTarget(catalog, "OpenAction"));
}
