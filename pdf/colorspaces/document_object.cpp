/*
 * Climbs to the outermost container, then compares addresses, since an equal object number alone
 * does not prove the table holds it.
 */
#include "pdf/colorspaces/document_object.h"

#include "pdf/objects/document.h"

bool PDF_IsDocumentObject(CPDF_Doc* doc, const CPDF_Obj* obj) {
  if (!doc || !obj) return false;
  const CPDF_Obj* outermost = obj;
  while (outermost->Container()) outermost = outermost->Container();
  return outermost->IsIndirect() && doc->Table().HeldObject(outermost->ObjNum()) == outermost;
}
