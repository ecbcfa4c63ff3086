// Names for the resources that written content refers to: the key under which a host's
// resources already list an object, or a new entry for it, and the ExtGState dictionaries that
// express state changes. Naming changes the document: new entries in the resources, new
// indirect objects.
#pragma once

#include <memory>

#include "base/byte_string.h"
#include "base/byte_view.h"
#include "pdf/page/resource_name_counter.h"
#include "pdf/page/resource_naming.h"

class CPDF_ColorSpace;
class CPDF_DictObj;
class CPDF_Font;
class CPDF_Obj;
class CPDF_ObjectHost;
struct CPDF_ExtParams;

class CPDF_ResourceNamer {
 public:
  // The host is not owned and must outlive the namer. A new name is never a key of its
  // category yet, whichever namer of the host made the earlier ones.
  explicit CPDF_ResourceNamer(CPDF_ObjectHost& host);
  ~CPDF_ResourceNamer();
  CPDF_ResourceNamer(const CPDF_ResourceNamer&) = delete;
  CPDF_ResourceNamer& operator=(const CPDF_ResourceNamer&) = delete;

  // The key under which `category`'s dictionary lists `object`, added when missing; a host
  // without resources gets an indirect resources dictionary. Empty name when the host has no
  // dictionary, the object is deleted, or the document refuses the new entry.
  CPDF_NamedResource NameResource(CPDF_Obj* object, CQZ_ByteView category, bool largePage);
  // A stock font (no dictionary of its own) is listed as a Type1 dictionary of its base font.
  CQZ_ByteStr NameFont(const CPDF_Font& font);
  // A device or pattern stock space gives its family name; a loaded space its key.
  CQZ_ByteStr NameColorSpace(const CPDF_ColorSpace& space);
  // The ExtGState that changes `previous` (none: differs from everything) into `next`;
  // empty when nothing needs writing or the host has no resources
  // (resource_namer_extgstate.cpp).
  CQZ_ByteStr NameExtGState(const CPDF_ExtParams* previous, const CPDF_ExtParams* next,
                            bool largePage);

 private:
  // The resources' dictionary of `category`; a missing one, or a value of another kind, is
  // replaced by a new empty direct dictionary. None without resources.
  CPDF_DictObj* CategoryDict(CQZ_ByteView category);
  // A name that is not yet a key of `names`: counted on large hosts, otherwise
  // "QZ" + letter + the first free n = 1, 2, ...
  CQZ_ByteStr NewResourceName(CQZ_ByteView category, const CPDF_DictObj* names);
  // A minimal Type1 font dictionary for a stock font, which has none of its own.
  CQZ_ByteStr NameStockFont(const CPDF_Font& font);
  // Whether the host holds too many objects for the naming scans.
  bool IsLargeHost() const;

  CPDF_ObjectHost& host_;
  // Made when a large host first needs a new name.
  std::unique_ptr<CPDF_ResourceNameCounter> counter_;
};
