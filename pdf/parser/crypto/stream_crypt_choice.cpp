/*
 * Picks the crypt filter for one stream from its own dictionary and the document's encryption
 * dictionary. A Crypt entry in Filter is looked for first and wins over the document's EFF entry;
 * a stream that matches neither keeps the default kind with no filter name. Nothing is decrypted
 * here.
 */
#include "pdf/parser/crypto/stream_crypt_choice.h"

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"

namespace {

CPDF_StreamCrypt ChoiceFor(const CQZ_ByteStr& name) {
  CPDF_StreamCrypt choice;
  choice.kind = name == kIdentityFilter ? CPDF_StreamCrypt::kClear : CPDF_StreamCrypt::kOwnFilter;
  choice.filter = name;
  return choice;
}

// The filter named by a `Crypt` entry's parameters; without parameters or a name, Identity.
CPDF_StreamCrypt CryptEntryChoice(const CPDF_DictObj* params) {
  return ChoiceFor(params ? TextAtOr(params, "Name", kIdentityFilter)
                          : CQZ_ByteStr(kIdentityFilter));
}

}  // namespace

CPDF_StreamCrypt PDF_StreamCryptOf(const CPDF_DictObj* streamDict,
                                   const CPDF_DictObj* encryptDict) {
  if (!encryptDict) return {};
  const CPDF_Obj* filter = FindTarget(streamDict, "Filter");
  if (TextViewAt(streamDict, "Filter") == CQZ_ByteView("Crypt")) {
    return CryptEntryChoice(DictAt(streamDict, "DecodeParms"));
  }
  if (const CPDF_ArrayObj* filters = AsArray(filter)) {
    for (int i = 0; i < Count(filters); ++i) {
      if (TextViewAt(filters, i) != CQZ_ByteView("Crypt")) continue;
      // The index counts all names, so with Filter [Crypt FlateDecode] the parameters are element
      // 0 of DecodeParms. The first Crypt entry decides.
      return CryptEntryChoice(DictAt(ArrayAt(streamDict, "DecodeParms"), i));
    }
  }
  if (IntAt(encryptDict, "V") >= 4 && HasKey(encryptDict, "EFF") &&
      TextViewAt(streamDict, "Type") == CQZ_ByteView("EmbeddedFile")) {
    const CQZ_ByteStr eff = TextAt(encryptDict, "EFF");
    // Equal names fall through to the default kind, since the default stream filter is then
    // already the right one.
    if (eff != TextAtOr(encryptDict, "StmF", kIdentityFilter)) return ChoiceFor(eff);
  }
  return {};
}
