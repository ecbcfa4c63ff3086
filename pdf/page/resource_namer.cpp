#include "pdf/page/resource_namer.h"

#include <memory>
#include <vector>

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

// The first n = 1, 2, ... for which "QZ" + letter + n is not a key of `names`. One pass over
// the keys instead of a look-up per candidate: probing that way costs the square of the keys
// for every name.
int32_t FirstFreeNumber(const CPDF_DictObj* names, char letter) {
  const int count = names ? names->EntryCount() : 0;
  // Among count keys the first free n is at most count + 1.
  std::vector<bool> used(static_cast<size_t>(count) + 2, false);
  CQZ_ByteStr key;
  for (int pos = count > 0 ? names->FirstEntry() : -1; pos >= 0;) {
    names->NextEntry(pos, &key);
    const int length = key.GetLength();
    if (length < 4 || key[0] != 'Q' || key[1] != 'Z' || key[2] != letter || key[3] == '0')
      continue;
    int64_t n = 0;
    int i = 3;
    for (; i < length && key[i] >= '0' && key[i] <= '9' && n <= count + 1; ++i)
      n = n * 10 + (key[i] - '0');
    if (i == length && n <= count + 1) used[static_cast<size_t>(n)] = true;
  }
  int32_t n = 1;
  while (used[static_cast<size_t>(n)]) ++n;
  return n;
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

CPDF_ResourceNamer::CPDF_ResourceNamer(CPDF_ObjectHost& host) : host_(host) {}

CPDF_ResourceNamer::~CPDF_ResourceNamer() = default;

bool CPDF_ResourceNamer::IsLargeHost() const { return host_.CountObjects() > kLargeHostObjects; }

CPDF_DictObj* CPDF_ResourceNamer::CategoryDict(CQZ_ByteView category) {
  CPDF_DictObj* resources = host_.Resources();
  if (!resources) return nullptr;
  // A stream's dictionary is no list of names: new entries there would change the stream.
  CPDF_Obj* value = FindTarget(resources, category);
  if (KindOf(value) == kPdfDict) return AsDict(value);
  CPDF_Owned<CPDF_DictObj> fresh = CPDF_DictObj::New();
  CPDF_DictObj* names = fresh.get();
  return resources->Put(category, std::move(fresh)) ? names : nullptr;
}

CQZ_ByteStr CPDF_ResourceNamer::NewResourceName(CQZ_ByteView category,
                                                const CPDF_DictObj* names) {
  if (!counter_ && IsLargeHost()) counter_ = std::make_unique<CPDF_ResourceNameCounter>();
  if (counter_) return counter_->NextName(category, names);
  const char letter = category.IsEmpty() ? 'X' : static_cast<char>(category[0]);
  return CQZ_ByteStr::Formatted("QZ%c%d", letter, FirstFreeNumber(names, letter));
}

CPDF_NamedResource CPDF_ResourceNamer::NameResource(CPDF_Obj* object, CQZ_ByteView category,
                                                    bool largePage) {
  CPDF_Doc* doc = host_.Doc();
  if (!object || object->IsDeleted() || !doc || category.IsEmpty()) return {};
  // A stream's dictionary cannot be listed on its own; the stream is.
  if (object->Kind() == kPdfDict && AsStream(object->Container())) object = object->Container();
  CPDF_ObjTable& table = doc->Table();

  if (!host_.EnsureResources()) return {};
  CPDF_DictObj* names = CategoryDict(category);
  if (!names) return {};

  const uint32_t objnum = object->ObjNum();
  if (object->IsIndirect() && !object->IsChanged()) {
    CPDF_NamedResource found = FindReference(names, objnum);
    if (found.object) return found;
  }
  if (!(largePage && object->IsIndirect() && IsLargeHost())) {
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

CQZ_ByteStr CPDF_ResourceNamer::NameFont(const CPDF_Font& font) {
  if (CPDF_DictObj* dict = font.FontDict()) return NameResource(dict, kResFont, true).name;
  return NameStockFont(font);
}

CQZ_ByteStr CPDF_ResourceNamer::NameStockFont(const CPDF_Font& font) {
  // The content parser shows text whose font is missing in a stock font; without a listed
  // font the written Tf would name nothing. Its encoding is the font's own, which is what a
  // Type1 dictionary without Encoding means.
  const char* baseFont = "Helvetica";
  if (CPDF_DocPageData* data = CPDF_DocPageData::Get(host_.Doc())) {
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

CQZ_ByteStr CPDF_ResourceNamer::NameColorSpace(const CPDF_ColorSpace& space) {
  // Objects form a graph of shared, mutable nodes; naming may make the source indirect.
  if (CPDF_Obj* source = const_cast<CPDF_Obj*>(space.Source()))
    return NameResource(source, kResColorSpace, true).name;
  return CQZ_ByteStr(StockFamilyName(space.Family()));
}
