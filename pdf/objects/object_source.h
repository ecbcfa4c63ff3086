// Where a document's indirect objects come from: the reader implements this interface, and
// the document's object table calls it to load objects on demand.
#pragma once

#include <cstdint>

class CPDF_ArrayObj;
class CPDF_DictObj;
class CPDF_Obj;
class CPDF_ObjTable;
class CPDF_StreamObj;
class IPDF_SourceFile;
struct CPDF_ParseContext;

class IPDF_ObjectSource {
 public:
  // The trailer's `Root` / `Info` entry when it is a reference: its number; otherwise 0.
  virtual uint32_t RootNumber() = 0;
  virtual uint32_t InfoNumber() = 0;
  // Object `objnum` built fresh (owned by the caller), references bound to `table`; null when
  // the number is out of range, free or unreadable. With CPDF_ParseContext::kKindOnly
  // nothing is built and the kind is answered in the context.
  virtual CPDF_Obj* ParseObject(CPDF_ObjTable* table, uint32_t objnum,
                                CPDF_ParseContext* context) = 0;
  // The highest object number the source knows, 0 when it knows none.
  virtual uint32_t LastObjNum() = 0;
  // The trailer's `ID` array, or null.
  virtual CPDF_ArrayObj* IDArray() = 0;
  // The encryption dictionary, or null.
  virtual CPDF_DictObj* EncryptionDict() = 0;
  // The permission bits (0xFFFFFFFF without security).
  virtual uint32_t Permissions(bool checkRevision) = 0;
  // Whether the file was opened with owner rights (true without security).
  virtual bool OwnerAccess() = 0;
  // Whether object `objnum` looks like a form XObject (`isForm`), judged from its stored
  // bytes without parsing it; false only when its extent in the file is unknown.
  virtual bool IsFormObject(uint32_t objnum, bool& isForm) = 0;
  // Marks the number's entry free; called when the document deletes the object.
  virtual void MarkFree(uint32_t objnum) = 0;
  // Re-reads the place of a file-backed stream after the source was re-opened over an
  // existing document (it may ask the table to unload the stream instead).
  virtual void RebindStream(CPDF_StreamObj* stream) = 0;
  // The file behind the source, for a save that copies from it; null for a source that reads
  // no file.
  virtual IPDF_SourceFile* SourceFile() { return nullptr; }

 protected:
  ~IPDF_ObjectSource() = default;
};
