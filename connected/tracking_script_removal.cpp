#include "connected/tracking_script_removal.h"

#include "connected/action_type.h"
#include "connected/tracking_script.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"

namespace {

void RemoveFromNext(CPDF_DictObj& action, TrackingScriptTest& test) {
  CPDF_Obj* next = FindTarget(&action, "Next");
  if (CPDF_ArrayObj* array = AsArray(next)) {
    // The entries after a removed one move down: the same position is looked at again, so
    // that a second script right after the first is not passed over.
    for (int i = 0; i < Count(array);) {
      if (test.IsTrackingScript(DictAt(array, i))) {
        array->Drop(i);
      } else {
        ++i;
      }
    }
  } else if (test.IsTrackingScript(ToDict(next))) {
    action.Remove("Next");
  }
}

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

}  // namespace

void RemoveTrackingScript(CPDF_Doc& doc) {
  CPDF_DictObj* catalog = doc.Catalog();
  CPDF_Obj* head = FindTarget(catalog, "OpenAction");
  CPDF_DictObj* openAction = ToDict(head);
  if (!openAction) return;
  TrackingScriptTest test(doc);
  if (ActionType(openAction) != kActionJavaScript) {
    RemoveFromNext(*openAction, test);
    return;
  }
  if (!test.IsTrackingScript(openAction)) return;
  CPDF_ObjTable& table = doc.Table();
  const uint32_t scriptNumber = head->ObjNum();
  if (const uint32_t nextNumber = KeptNextNumber(*openAction, head, table)) {
    catalog->PutRef("OpenAction", &table, nextNumber);
  } else {
    catalog->Remove("OpenAction");
  }
  table.DeleteObject(scriptNumber);
}
