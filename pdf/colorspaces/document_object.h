// Whether an object belongs to a document's table, directly or inside an indirect object.
// Caches share what they build only for such objects: a caller's direct object may go away,
// and its address come back for another object.
#pragma once

class CPDF_Doc;
class CPDF_Obj;

bool PDF_IsDocumentObject(CPDF_Doc* doc, const CPDF_Obj* obj);
