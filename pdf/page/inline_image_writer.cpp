#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_limits.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/content_write_forms.h"
#include "pdf/page/inline_image_names.h"
#include "pdf/syntax/syntax_escape.h"

namespace {

// Abbreviations belong to the image dictionary and its colour space only: inside a nested
// dictionary (decode parameters) another reader would not expand BPC to BitsPerComponent.
void AppendKey(CQZ_GrowBuf& out, CQZ_ByteView key, bool abbreviate) {
  out.AppendByte('/');
  AppendEncodedName(out, abbreviate ? Abbreviate(kInlineImageKeyAbbreviations, key) : key);
}

void AppendValue(CQZ_GrowBuf& out, const CPDF_Obj* value, int depth, bool abbreviate) {
  if (depth > kMaxObjectWalkDepth) return;
  switch (KindOf(value)) {
    case kPdfBool:
    case kPdfNumber:
      out.AppendByte(' ');
      out.Append(ToText(value));
      return;
    case kPdfString: {
      // Escaped even when not hex: a lookup table holds any bytes, ")" and "\" included.
      const CPDF_StringObj* text = AsString(value);
      if (text->IsHex()) {
        PDF_AppendHexString(text->Bytes(), out);
      } else {
        PDF_AppendLiteralString(text->Bytes(), out);
      }
      return;
    }
    case kPdfName:
      out.Append(" /");
      AppendEncodedName(out, abbreviate
                                 ? Abbreviate(kInlineImageValueAbbreviations, TextView(value))
                                 : TextView(value));
      return;
    case kPdfArray: {
      const CPDF_ArrayObj* array = AsArray(value);
      out.AppendByte('[');
      for (int i = 0; i < Count(array); ++i) {
        AppendValue(out, At(array, i), depth + 1, abbreviate);
      }
      out.AppendByte(']');
      return;
    }
    case kPdfDict: {
      const CPDF_DictObj* dict = AsDict(value);
      out.Append("<<");
      for (int pos = dict->FirstEntry(); pos >= 0;) {
        CQZ_ByteStr key;
        const CPDF_Obj* entry = dict->NextEntry(pos, &key);
        AppendKey(out, key, false);
        AppendValue(out, entry, depth + 1, false);
      }
      out.Append(">>");
      return;
    }
    case kPdfNull:
      out.Append(" null");
      return;
    case kPdfRef:
      out.AppendByte(' ');
      out.AppendInt(static_cast<int32_t>(AsRef(value)->RefNum()));
      out.Append(" 0 R");
      return;
    default:
      return;
  }
}

}  // namespace

void AppendInlineImage(CQZ_GrowBuf& out, const CPDF_StreamObj& stream) {
  const CPDF_DictObj* dict = stream.Dict();
  const CPDF_Obj* filter = FindTarget(dict, "Filter");
  const CPDF_ArrayObj* filters = AsArray(filter);
  const CQZ_ByteView last = filters ? TextViewAt(filters, Count(filters) - 1) : TextView(filter);
  // Hexadecimal data were read up to their ">", which is not part of them: it is written back,
  // or a reader would take what follows for data.
  const bool hex = last == "ASCIIHexDecode";
  const uint64_t size = stream.RawSize();
  out.Append("BI");
  for (int pos = dict ? dict->FirstEntry() : -1; pos >= 0;) {
    CQZ_ByteStr key;
    const CPDF_Obj* value = dict->NextEntry(pos, &key);
    if (key == "Type" || key == "Subtype" || key == "Length") continue;
    out.AppendByte(' ');
    AppendKey(out, key, true);
    if (key == "L") {
      // The length of the data as written, whatever the source said.
      out.AppendByte(' ');
      out.Append(CQZ_ByteStr::Formatted("%llu",
                                        static_cast<unsigned long long>(size + (hex ? 1 : 0))));
      continue;
    }
    AppendValue(out, value, 0, true);
  }
  out.Append(" ID\n");
  const size_t start = out.GetSize();
  // Unreadable data are left out rather than written as zeros.
  if (size > 0 && out.Resize(start + static_cast<size_t>(size)) &&
      !stream.ReadRaw(0, out.Data() + start, size)) {
    out.Resize(start);
  }
  if (hex) out.AppendByte('>');
  out.Append("\nEI ");
}
