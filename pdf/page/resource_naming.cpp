// Names for resources that written content refers to: the key under which the host's
// resources list an object, or a new entry for it.
#include <memory>

#include "pdf/colorspaces/color_space.h"
#include "pdf/fonts/font.h"
#include "pdf/fonts/stock_font_data.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/doc_page_data.h"
#include "pdf/page/object_host.h"
#include "pdf/page/resource_namer.h"

namespace {

// The first key of `names` whose stored value is a reference to `objnum`.
CPDF_NamedResource FindReference(const CPDF_DictObj* names, uint32_t objnum) {
  CQZ_ByteStr key;
  for (int pos = names->FirstEntry(); pos >= 0;) {
    CPDF_Obj* value = names->NextEntry(pos, &key);
    const CPDF_RefObj* ref = AsRef(value);
    if (ref && ref->RefNum() == objnum) return {key, Follow(value)};
  }
  return {};
}

// The first key of `names` whose followed value is equivalent to `object`.
CPDF_NamedResource FindEquivalent(const CPDF_DictObj* names, const CPDF_Obj* object) {
  CQZ_ByteStr key;
  for (int pos = names->FirstEntry(); pos >= 0;) {
    CPDF_Obj* value = Follow(names->NextEntry(pos, &key));
    if (value && Equivalent(value, object)) return {key, value};
  }
  return {};
}

// An object that has just become indirect while a container still holds it directly: the
// container now holds a reference instead, so the table is its only owner.
void ReplaceByReference(CPDF_Obj* holder, CPDF_Obj* object, CPDF_ObjTable& table) {
  if (CPDF_DictObj* dict = AsDict(holder)) {
    CQZ_ByteStr key;
    for (int pos = dict->FirstEntry(); pos >= 0;) {
      if (dict->NextEntry(pos, &key) == object) {
        dict->PutRef(key, &table, object->ObjNum());
        return;
      }
    }
  } else if (CPDF_ArrayObj* array = AsArray(holder)) {
    for (int i = 0; i < Count(array); ++i) {
      if (At(array, i) == object) {
        array->Replace(i, object, &table);
        return;
      }
    }
  }
}

CQZ_ByteView StockFamilyName(ColorFamily family) {
  switch (family) {
    case ColorFamily::kDeviceGray:
      return "DeviceGray";
    case ColorFamily::kDeviceRGB:
      return "DeviceRGB";
    case ColorFamily::kDeviceCMYK:
      return "DeviceCMYK";
    case ColorFamily::kPattern:
      return "Pattern";
    default:
      return {};
  }
}

}  // namespace

CPDF_DictObj* CPDF_ObjectHost::CategoryDict(CQZ_ByteView category) {
  if (!resources_) return nullptr;
  // A stream's dictionary is no list of names: new entries there would change the stream.
  CPDF_Obj* value = FindTarget(resources_, category);
  if (KindOf(value) == kPdfDict) return AsDict(value);
  CPDF_Owned<CPDF_DictObj> fresh = CPDF_DictObj::New();
  CPDF_DictObj* names = fresh.get();
  return resources_->Put(category, std::move(fresh)) ? names : nullptr;
}

CQZ_ByteStr CPDF_ObjectHost::NewResourceName(CQZ_ByteView category,
                                             const CPDF_DictObj* names) {
  if (!namer_ && CountObjects() > kLargeHostObjects) {
    std::unique_ptr<CPDF_ResourceNamer> namer = std::make_unique<CPDF_ResourceNamer>();
    namer_.reset(namer.release());
  }
  if (namer_) return namer_->NextName(category, names);
  const char letter = category.IsEmpty() ? 'X' : static_cast<char>(category[0]);
  for (int32_t n = 1;; ++n) {
    CQZ_ByteStr name = CQZ_ByteStr::Formatted("QZ%c%d", letter, n);
    if (!HasKey(names, name)) return name;
  }
}

CPDF_NamedResource CPDF_ObjectHost::NameResource(CPDF_Obj* object, CQZ_ByteView category,
                                                 bool largePage) {
  if (!object || object->IsDeleted() || !doc_ || category.IsEmpty()) return {};
  // A stream's dictionary cannot be listed on its own; the stream is.
  if (object->Kind() == kPdfDict && AsStream(object->Container())) object = object->Container();
  CPDF_ObjTable& table = doc_->Table();

  if (!resources_) {
    if (!dict_) return {};
    CPDF_Owned<CPDF_DictObj> fresh = CPDF_DictObj::New();
    if (!fresh || table.AddObject(fresh.get()) == 0) return {};
    CPDF_DictObj* created = fresh.release();
    if (!dict_->PutRef("Resources", &table, created->ObjNum())) return {};
    resources_ = created;
    if (!formStream_) pageResources_ = created;
  }
  CPDF_DictObj* names = CategoryDict(category);
  if (!names) return {};

  const uint32_t objnum = object->ObjNum();
  if (object->IsIndirect() && !object->IsChanged()) {
    CPDF_NamedResource found = FindReference(names, objnum);
    if (found.object) return found;
  }
  if (!(largePage && object->IsIndirect() && CountObjects() > kLargeHostObjects)) {
    CPDF_NamedResource found = FindEquivalent(names, object);
    if (found.object) return found;
  }

  CPDF_Obj* holder = object->Container();
  if (table.AddObject(object) == 0) return {};
  if (holder) ReplaceByReference(holder, object, table);

  if (category == kResFont) {
    table.MakeChildrenIndirect(object, true, true);
  } else if (category == kResXObject) {
    CPDF_StreamObj* stream = AsStream(object);
    CPDF_DictObj* image = stream ? stream->Dict() : nullptr;
    CPDF_Obj* space = FindTarget(image, "ColorSpace");
    if (TextViewAt(image, "Subtype") == "Image" && space && space->Kind() != kPdfName) {
      const CPDF_NamedResource listed = NameResource(space, kResColorSpace, largePage);
      // A space found listed directly has no number to refer to; the image keeps its own.
      if (listed.object && listed.object->IsIndirect())
        image->PutRef("ColorSpace", &table, listed.object->ObjNum());
    }
    table.MakeChildrenIndirect(object, true, false);
  } else if (category == kResColorSpace) {
    table.MakeChildrenIndirect(object, true, false);
  } else if (category == kResPattern || category == kResShading) {
    table.MakeChildrenIndirect(object, true, true);
  }

  CQZ_ByteStr name = NewResourceName(category, names);
  if (!names->AddRefEntry(name, &table, object->ObjNum())) return {};
  return {name, object};
}

CQZ_ByteStr CPDF_ObjectHost::NameFont(const CPDF_Font& font) {
  if (CPDF_DictObj* dict = font.FontDict()) return NameResource(dict, kResFont, true).name;
  return NameStockFont(font);
}

CQZ_ByteStr CPDF_ObjectHost::NameStockFont(const CPDF_Font& font) {
  // The content parser shows text whose font is missing in a stock font; without a listed
  // font the written Tf would name nothing. Its encoding is the font's own, which is what a
  // Type1 dictionary without Encoding means.
  const char* baseFont = "Helvetica";
  if (CPDF_DocPageData* data = CPDF_DocPageData::Get(doc_)) {
    for (const CPDF_StockFontData& stock : kStockFonts) {
      if (data->Fonts().GetStockFont(stock.name).Get() == &font) {
        baseFont = stock.name;
        break;
      }
    }
  }
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  if (!dict || !dict->PutName("Type", "Font") || !dict->PutName("Subtype", "Type1") ||
      !dict->PutName("BaseFont", baseFont)) {
    return {};
  }
  // The equivalence scan finds the dictionary registered by an earlier call (it has no number,
  // so the scan runs on large hosts too); only a new one stays with the table.
  CQZ_ByteStr name = NameResource(dict.get(), kResFont, true).name;
  if (dict->IsIndirect()) dict.release();
  return name;
}

CQZ_ByteStr CPDF_ObjectHost::NameColorSpace(const CPDF_ColorSpace& space) {
  // Objects form a graph of shared, mutable nodes; naming may make the source indirect.
  if (CPDF_Obj* source = const_cast<CPDF_Obj*>(space.Source()))
    return NameResource(source, kResColorSpace, true).name;
  return CQZ_ByteStr(StockFamilyName(space.Family()));
}
