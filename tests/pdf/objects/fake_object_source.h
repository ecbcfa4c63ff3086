// An object source over objects built in memory, and short builders for test objects.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_source.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/parse_context.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"

// Builders: each returns a new direct object for a container to take over.
inline CPDF_Obj* Int(int64_t value) { return CPDF_NumberObj::NewInt(value).release(); }
inline CPDF_Obj* Real(float value) { return CPDF_NumberObj::NewReal(value).release(); }
inline CPDF_Obj* Name(const char* name) { return CPDF_NameObj::New(name).release(); }
inline CPDF_Obj* Text(const char* text) { return CPDF_StringObj::New(text).release(); }
inline CPDF_Obj* Ref(CPDF_ObjTable* table, uint32_t objnum) {
  return CPDF_RefObj::New(table, objnum).release();
}

inline CPDF_Owned<CPDF_DictObj> MakeDict(
    std::initializer_list<std::pair<const char*, CPDF_Obj*>> entries) {
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  for (const auto& [key, value] : entries) dict->Put(key, value);
  return dict;
}

inline CPDF_Owned<CPDF_ArrayObj> MakeArray(std::initializer_list<CPDF_Obj*> elements) {
  CPDF_Owned<CPDF_ArrayObj> array = CPDF_ArrayObj::New();
  for (CPDF_Obj* element : elements) array->Push(element);
  return array;
}

inline CPDF_Owned<CPDF_StreamObj> MakeStream(const char* data, CPDF_DictObj* dict = nullptr) {
  CPDF_Owned<CPDF_StreamObj> stream = CPDF_StreamObj::NewInMemory(nullptr, 0, dict);
  stream->ReplaceData(reinterpret_cast<const uint8_t*>(data), std::char_traits<char>::length(data),
                      true);
  stream->SetChangedMark(false);
  return stream;
}

// Answers fresh copies of the objects set for each number, as a parser reading a file would.
class FakeObjectSource final : public IPDF_ObjectSource {
 public:
  ~FakeObjectSource() {
    for (auto& [objnum, obj] : objects_) Discard(obj);
  }

  // The object stored for `objnum`; references in it must already name the table that will
  // load it.
  void Set(uint32_t objnum, CPDF_Obj* obj) {
    Discard(objects_[objnum]);
    objects_[objnum] = obj;
  }
  template <typename T>
  void Set(uint32_t objnum, CPDF_Owned<T> obj) {
    Set(objnum, obj.release());
  }

  uint32_t RootNumber() override { return root; }
  uint32_t InfoNumber() override { return info; }
  CPDF_Obj* ParseObject(CPDF_ObjTable* table, uint32_t objnum,
                        CPDF_ParseContext* context) override {
    ++parses;
    if (onParse) onParse(table, objnum);
    auto it = objects_.find(objnum);
    if (it == objects_.end()) return nullptr;
    if (context && (context->flags & CPDF_ParseContext::kKindOnly)) {
      context->kind = it->second->Kind();
      return nullptr;
    }
    return Duplicate(it->second).release();
  }
  uint32_t LastObjNum() override { return objects_.empty() ? 0 : objects_.rbegin()->first; }
  CPDF_ArrayObj* IDArray() override { return ids.get(); }
  CPDF_DictObj* EncryptionDict() override { return encrypt.get(); }
  uint32_t Permissions(bool) override { return 0xFFFFFFFF; }
  bool OwnerAccess() override { return true; }
  bool IsFormObject(uint32_t, bool& isForm) override {
    isForm = false;
    return true;
  }
  void MarkFree(uint32_t objnum) override { freed.push_back(objnum); }
  void RebindStream(CPDF_StreamObj*) override {}

  uint32_t root = 0;
  uint32_t info = 0;
  CPDF_Owned<CPDF_ArrayObj> ids;
  // The encryption dictionary an encrypted file would have; null for none.
  CPDF_Owned<CPDF_DictObj> encrypt;
  std::vector<uint32_t> freed;
  int parses = 0;
  // Called at the start of every parse (to simulate nested requests).
  std::function<void(CPDF_ObjTable* table, uint32_t objnum)> onParse;

 private:
  std::map<uint32_t, CPDF_Obj*> objects_;
};
