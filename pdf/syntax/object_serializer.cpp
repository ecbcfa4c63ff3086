#include "pdf/syntax/object_serializer.h"

#include "base/mem_mgr.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/syntax/number_syntax.h"
#include "pdf/syntax/syntax_escape.h"
#include "pdf/syntax/syntax_limits.h"

namespace {

enum class WriterKind { kBody, kPlain, kMember };

class Serializer {
 public:
  Serializer(IPDF_OutputSink& sink, WriterKind kind, const IPDF_GenerationSource* generations)
      : sink_(sink), kind_(kind), generations_(generations) {}

  void SetEncryption(CPDF_CryptoHandler* crypto, uint32_t objnum, uint32_t gen) {
    crypto_ = crypto;
    objnum_ = objnum;
    gen_ = gen;
  }

  bool Write(const CPDF_Obj* obj, int depth, bool encrypt) {
    if (!obj || depth > kMaxSerializeDepth) return sink_.Text(" null");
    switch (obj->Kind()) {
      case kPdfBool:
        return sink_.Text(" ") && sink_.Text(ToText(obj).AsView());
      case kPdfNumber: {
        char text[kMaxNumberSyntax];
        const size_t length = PDF_NumberSyntax(*AsNumber(obj), text);
        return length > 0 && sink_.Text(" ") &&
               sink_.Text(CQZ_ByteView(text, static_cast<int>(length)));
      }
      case kPdfString:
        return WriteString(*AsString(obj), encrypt);
      case kPdfName:
        return WriteEscaped(AsName(obj)->Bytes().AsView(), PDF_AppendName);
      case kPdfArray:
        return WriteArray(*AsArray(obj), depth, encrypt);
      case kPdfDict:
        return WriteDict(*AsDict(obj), depth, encrypt);
      case kPdfRef: {
        // The generation the target is written with: the reader follows a reference by its
        // number, so a source whose references disagree with its table stays consistent.
        const CPDF_RefObj* ref = AsRef(obj);
        const uint32_t gen =
            generations_ ? generations_->GenerationOf(ref->RefNum()) : ref->RefGen();
        return WriteReference(ref->RefNum(), gen, kind_ == WriterKind::kBody ? " R" : " R ");
      }
      default:
        // Nulls; and a stream, which cannot stand inside another object.
        return sink_.Text(" null");
    }
  }

 private:
  // An object put into a container as such, not through a reference.
  bool WriteIndirect(const CPDF_Obj* obj, const char* ending) {
    const uint32_t objnum = obj->ObjNum();
    const uint32_t gen =
        kind_ == WriterKind::kMember || !generations_ ? 0 : generations_->GenerationOf(objnum);
    return WriteReference(objnum, gen, ending);
  }

  bool WriteReference(uint32_t objnum, uint32_t gen, const char* ending) {
    return sink_.Text(" ") && sink_.Decimal(objnum) && sink_.Text(" ") && sink_.Decimal(gen) &&
           sink_.Text(ending);
  }

  bool WriteArray(const CPDF_ArrayObj& array, int depth, bool encrypt) {
    if (!sink_.Text("[")) return false;
    const int count = Count(&array);
    for (int i = 0; i < count; ++i) {
      const CPDF_Obj* element = At(&array, i);
      const bool ok = element && element->IsIndirect() ? WriteIndirect(element, " R")
                                                       : Write(element, depth + 1, encrypt);
      if (!ok) return false;
    }
    return sink_.Text("]");
  }

  bool WriteDict(const CPDF_DictObj& dict, int depth, bool encrypt) {
    if (!sink_.Text("<<")) return false;
    const bool signature = encrypt && crypto_ && PDF_IsSignatureDict(&dict);
    CQZ_ByteStr key;
    for (int pos = dict.FirstEntry(); pos >= 0;) {
      const CPDF_Obj* value = dict.NextEntry(pos, &key);
      if (!WriteEscaped(key.AsView(), PDF_AppendName)) return false;
      const bool ok = value && value->IsIndirect()
                          ? WriteIndirect(value, " R ")
                          : Write(value, depth + 1, encrypt && !(signature && key == "Contents"));
      if (!ok) return false;
    }
    return sink_.Text(">>");
  }

  bool WriteString(const CPDF_StringObj& string, bool encrypt) {
    const CQZ_ByteView bytes = string.Bytes().AsView();
    const auto append = string.IsHex() ? PDF_AppendHexString : PDF_AppendLiteralString;
    if (!encrypt || !crypto_) return WriteEscaped(bytes, append);
    uint64_t size = crypto_->EncryptedSize(objnum_, gen_, bytes);
    CQZ_UniqueBlock<uint8_t> cipher(QZ_AllocN<uint8_t>(size ? size : 1, kQZ_AllocMayFail));
    if (!cipher || !crypto_->Encrypt(objnum_, gen_, bytes, cipher.get(), size)) return false;
    return WriteEscaped(CQZ_ByteView(cipher.get(), static_cast<int>(size)), append);
  }

  bool WriteEscaped(CQZ_ByteView bytes, bool (*append)(CQZ_ByteView, CQZ_GrowBuf&)) {
    scratch_.Clear();
    return append(bytes, scratch_) && sink_.Append(scratch_.Data(), scratch_.GetSize());
  }

  IPDF_OutputSink& sink_;
  const WriterKind kind_;
  const IPDF_GenerationSource* generations_;
  CPDF_CryptoHandler* crypto_ = nullptr;
  uint32_t objnum_ = 0;
  uint32_t gen_ = 0;
  CQZ_GrowBuf scratch_;
};

}  // namespace

bool PDF_IsSignatureDict(const CPDF_DictObj* dict) {
  const CQZ_ByteStr type = HasKey(dict, "Type") ? TextAt(dict, "Type") : TextAt(dict, "FT");
  return type == "Sig" || type == "DocTimeStamp";
}

bool PDF_WriteBody(IPDF_OutputSink& sink, const CPDF_Obj* obj, uint32_t objnum, uint32_t gen,
                   CPDF_CryptoHandler* crypto, const IPDF_GenerationSource* generations) {
  Serializer serializer(sink, WriterKind::kBody, generations);
  serializer.SetEncryption(crypto, objnum, gen);
  return serializer.Write(obj, 0, crypto != nullptr);
}

bool PDF_WritePlain(IPDF_OutputSink& sink, const CPDF_Obj* obj,
                    const IPDF_GenerationSource* generations) {
  return Serializer(sink, WriterKind::kPlain, generations).Write(obj, 0, false);
}

bool PDF_WriteMember(CQZ_GrowBuf& out, const CPDF_Obj* obj,
                     const IPDF_GenerationSource* generations) {
  CPDF_GrowBufSink sink(out);
  return Serializer(sink, WriterKind::kMember, generations).Write(obj, 0, false);
}
