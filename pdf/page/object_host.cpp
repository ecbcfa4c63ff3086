/*
 * Keeps a host's objects in paint order, with the resources, text knockout map and transparency
 * flags that go with them.
 */
#include "pdf/page/object_host.h"

#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"

CPDF_ObjectHost::~CPDF_ObjectHost() = default;

CPDF_ObjectPos CPDF_ObjectHost::PushObject(std::unique_ptr<CPDF_PageObject> object) {
  return objects_.Push(std::move(object));
}

// The limits stay in force for the next parse; what the last one spent is reset by BeginParse, not
// here.
void CPDF_ObjectHost::ClearObjects() {
  objects_.Clear();
  textKnockout_.reset();
  parseState_ = kParseNone;
  parseCut_ = false;
}

CQZ_BoxF CPDF_ObjectHost::UnionBox() const {
  CQZ_BoxF box;
  bool any = false;
  for (CPDF_ObjectPos pos = objects_.First(); pos; pos = pos->next) {
    const CPDF_PageObject* object = pos->object;
    if (!object->HasBox()) continue;
    if (any) {
      box.Union(object->Box());
      continue;
    }
    // The first box seeds the union. Starting from the zero box would pull in the origin: one
    // object spanning 100 to 200 would give 0 to 200.
    box = object->Box();
    box.Normalize();
    any = true;
  }
  return box;
}

CPDF_DictObj* CPDF_ObjectHost::EnsureResources() {
  if (resources_) return resources_;
  if (!dict_ || !doc_) return nullptr;
  CPDF_ObjTable& table = doc_->Table();
  CPDF_Owned<CPDF_DictObj> fresh = CPDF_DictObj::New();
  if (!fresh || table.AddObject(fresh.get()) == 0) return nullptr;
  // Ownership is let go only after the table has accepted the object and given it a number; on
  // refusal `fresh` frees it.
  CPDF_DictObj* created = fresh.release();
  if (!dict_->PutRef("Resources", &table, created->ObjNum())) return nullptr;
  resources_ = created;
  // A form keeps the resources of the page it is drawn on.
  if (!formStream_) pageResources_ = created;
  return resources_;
}

CPDF_TextKnockoutMap* CPDF_ObjectHost::EnsureTextKnockout() {
  if (!textKnockout_) textKnockout_ = std::make_unique<CPDF_TextKnockoutMap>();
  return textKnockout_.get();
}

void CPDF_ObjectHost::ReadGroup() {
  const CPDF_DictObj* group = DictAt(dict_, "Group");
  if (!group || TextViewAt(group, "S") != CQZ_ByteView("Transparency")) return;
  transparency_ |= kGroupTransparency;
  if (IntAt(group, "I") != 0) transparency_ |= kGroupIsolated;
  if (IntAt(group, "K") != 0) transparency_ |= kGroupKnockout;
}
