// Objects from words: the tolerant reader and the strict one of the rebuild scan.
#include <utility>

#include "base/grow_buf.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/parser/lexer/decimal_int.h"
#include "pdf/parser/lexer/syntax_encoding.h"
#include "pdf/parser/lexer/syntax_parser.h"

namespace {

// A `Rect` array shorter than this is padded with zeros.
constexpr int kRectElementCount = 4;

// The text of a name or string stored under `key`; references are not followed, so that
// reading one object never loads another (which could be the one being read).
CQZ_ByteView StoredText(const CPDF_DictObj* dict, CQZ_ByteView key) {
  const CPDF_Obj* value = Find(dict, key);
  const uint8_t kind = KindOf(value);
  return kind == kPdfName || kind == kPdfString ? TextView(value) : CQZ_ByteView();
}

bool IsSignatureType(CQZ_ByteView type) { return type == "Sig" || type == "DocTimeStamp"; }

// Whether `dict` is a signature value; a dictionary recognised only through the field that
// holds it receives the `Type` it lacks.
bool IsSignatureValue(CPDF_DictObj* dict, uint32_t objnum, const CPDF_ParseContext* context) {
  if (HasKey(dict, "Type")) return IsSignatureType(StoredText(dict, "Type"));
  if (HasKey(dict, "FT")) return IsSignatureType(StoredText(dict, "FT"));
  if (!context || !context->holdingDict || objnum == 0) return false;
  const CPDF_DictObj* field = context->holdingDict;
  const CPDF_RefObj* value = AsRef(Find(field, "V"));
  if (StoredText(field, "FT") != "Sig" || !value || value->RefNum() != objnum) return false;
  const bool timeStamp = StoredText(dict, "SubFilter") == "ETSI.RFC3161";
  dict->PutName("Type", timeStamp ? "DocTimeStamp" : "Sig");
  return true;
}

}  // namespace

CPDF_Obj* CPDF_SyntaxParser::ReadObject(CPDF_ObjTable* table, uint32_t objnum, uint32_t gen,
                                        int level, CPDF_ParseContext* context,
                                        bool decryptStrings) {
  return ReadObjectImpl(ReadMode::kTolerant, table, objnum, gen, level, context,
                        decryptStrings)
      .release();
}

CPDF_Obj* CPDF_SyntaxParser::ReadObjectStrict(CPDF_ObjTable* table, uint32_t objnum,
                                              uint32_t gen, int level,
                                              CPDF_ParseContext* context) {
  return ReadObjectImpl(ReadMode::kStrict, table, objnum, gen, level, context, true).release();
}

void CPDF_SyntaxParser::DecryptTo(CPDF_CryptoHandler* crypto, CQZ_ByteView data,
                                  uint32_t objnum, uint32_t gen, CQZ_GrowBuf& out) {
  std::unique_ptr<CPDF_CryptoContext> context = crypto->DecryptBegin(objnum, gen);
  if (!context) return;
  crypto->DecryptChunk(context.get(), data, out);
  crypto->DecryptEnd(std::move(context), out);
}

CPDF_Owned<CPDF_Obj> CPDF_SyntaxParser::ReadObjectImpl(ReadMode mode, CPDF_ObjTable* table,
                                                       uint32_t objnum, uint32_t gen,
                                                       int level, CPDF_ParseContext* context,
                                                       bool decryptStrings) {
  if (level > kMaxObjectNesting) return nullptr;
  const bool kindOnly = context && (context->flags & CPDF_ParseContext::kKindOnly);
  if (kindOnly) context->kind = kPdfNoKind;
  auto answerKind = [context](uint8_t kind) {
    context->kind = kind;
    return nullptr;
  };

  ReadWord();
  if (word_.IsEmpty()) return nullptr;

  if (word_.IsNumber()) {
    const int64_t firstStart = wordStart_;
    const uint32_t refNum = static_cast<uint32_t>(PDF_DecimalToInt32(WordView()));
    ReadWord();
    if (word_.IsNumber()) {
      const uint32_t refGen = static_cast<uint32_t>(PDF_DecimalToInt32(WordView()));
      ReadWord();
      if (WordIs("R")) {
        if (kindOnly) return answerKind(kPdfRef);
        return CPDF_RefObj::New(table, refNum, refGen);
      }
    }
    // Not a reference: the position goes back to just after the first word.
    pos_ = firstStart;
    ReadWord();
    if (kindOnly) return answerKind(kPdfNumber);
    return CPDF_NumberObj::NewFromText(WordView());
  }
  if (WordIs("true") || WordIs("false")) {
    if (kindOnly) return answerKind(kPdfBool);
    return CPDF_BoolObj::New(WordIs("true"));
  }
  if (WordIs("null")) {
    if (kindOnly) return answerKind(kPdfNull);
    return CPDF_NullObj::New();
  }
  if (WordIs("(") || WordIs("<")) {
    if (kindOnly) return answerKind(kPdfString);
    const bool hex = WordIs("<");
    CQZ_ByteStr bytes = hex ? ReadHexString() : ReadLiteralString();
    const bool decrypt = mode == ReadMode::kStrict || decryptStrings;
    if (decrypt && crypto_) {
      CQZ_GrowBuf plain;
      DecryptTo(crypto_, bytes, objnum, gen, plain);
      bytes = plain.ToByteStr();
    }
    return CPDF_StringObj::New(bytes, hex);
  }
  if (WordIs("[")) {
    if (kindOnly) return answerKind(kPdfArray);
    return ReadArray(mode, table, objnum, gen, level, decryptStrings);
  }
  if (WordView().Front() == '/') {
    if (kindOnly) return answerKind(kPdfName);
    return CPDF_NameObj::New(DecodeName(WordView().Mid(1)));
  }
  if (WordIs("<<")) {
    if (kindOnly) return answerKind(kPdfDict);
    return ReadDict(mode, table, objnum, gen, level, context, decryptStrings);
  }
  // An enclosing dictionary must still see its end, and an unterminated array must not carry
  // it on into the next object.
  if (WordIs(">>") || WordIs("endobj")) pos_ = wordStart_;
  return nullptr;
}

CPDF_Owned<CPDF_Obj> CPDF_SyntaxParser::ReadArray(ReadMode mode, CPDF_ObjTable* table,
                                                  uint32_t objnum, uint32_t gen, int level,
                                                  bool decryptStrings) {
  CPDF_Owned<CPDF_ArrayObj> array = CPDF_ArrayObj::New();
  if (!array) return nullptr;
  for (;;) {
    if (mode == ReadMode::kStrict) {
      // Only an array that ends with "]" is kept.
      const int64_t elementStart = pos_;
      ReadWord();
      if (WordIs("]")) return array;
      pos_ = elementStart;
    }
    CPDF_Owned<CPDF_Obj> element =
        ReadObjectImpl(mode, table, objnum, gen, level + 1, nullptr, decryptStrings);
    if (!element) break;
    array->Push(std::move(element));
  }
  if (mode == ReadMode::kStrict) return nullptr;
  return array;
}

CPDF_Owned<CPDF_Obj> CPDF_SyntaxParser::ReadDict(ReadMode mode, CPDF_ObjTable* table,
                                                 uint32_t objnum, uint32_t gen, int level,
                                                 CPDF_ParseContext* context,
                                                 bool decryptStrings) {
  const bool strict = mode == ReadMode::kStrict;
  if (context) context->objectStart = wordStart_;
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  if (!dict) return nullptr;
  int keyCount = 0;
  int64_t contentsPos = -1;
  // Strict reading counts stray "<<" / ">>" so that only the dictionary's own end ends it.
  int64_t depth = 0;
  for (;;) {
    ReadWord();
    if (word_.IsEmpty()) return nullptr;
    if (strict && WordIs("<<")) {
      ++depth;
      continue;
    }
    if (WordIs(">>")) {
      if (depth == 0) break;
      --depth;
      continue;
    }
    if (WordIs("endobj")) {
      if (depth > 0) continue;
      pos_ = wordStart_;
      break;
    }
    // A word that is not a key is skipped.
    if (WordView().Front() != '/' || depth > 0) continue;

    ++keyCount;
    const bool bareSlash = WordView().GetLength() == 1;
    if (WordIs("/Contents")) contentsPos = pos_;
    const CQZ_ByteStr key = DecodeName(WordView().Mid(1));
    CPDF_Owned<CPDF_Obj> value =
        ReadObjectImpl(mode, table, objnum, gen, level + 1, nullptr, decryptStrings);
    if (!value) {
      if (!strict) continue;  // a key without a readable value is dropped
      SkipLine();
      return nullptr;
    }
    if (!strict && key == "Rect") {
      if (CPDF_ArrayObj* rect = AsArray(value.get())) {
        while (Count(rect) < kRectElementCount && rect->Push(CPDF_NumberObj::NewInt(0))) {
        }
      }
    }
    // The first keys replace an earlier value of the same key; later ones (and every key of
    // the strict reader) are added without looking, so lookups find the first.
    const bool replace = bareSlash || (!strict && keyCount < kDictReplacingKeyCount);
    if (replace)
      dict->Put(key, std::move(value), table);
    else
      dict->AddEntry(key, std::move(value), table);
  }

  if (!strict && IsSignatureValue(dict.get(), objnum, context) && contentsPos >= 0 &&
      decryptStrings && crypto_) {
    RereadSignatureContents(dict.get(), contentsPos, table, objnum, gen, level);
  }
  if (context) context->dictEnd = pos_;
  if (context && (context->flags & CPDF_ParseContext::kDictOnly)) return dict;

  const int64_t afterDict = pos_;
  ReadWord();
  if (!WordIs("stream")) {
    pos_ = afterDict;
    return dict;
  }
  return ReadStreamBody(std::move(dict), context, objnum, gen);
}

void CPDF_SyntaxParser::RereadSignatureContents(CPDF_DictObj* dict, int64_t contentsPos,
                                                CPDF_ObjTable* table, uint32_t objnum,
                                                uint32_t gen, int level) {
  // Signed bytes are kept as stored: the value is read again without decryption. A read
  // without decryption never rereads, so nested signature values cost one extra pass each.
  const int64_t resume = pos_;
  pos_ = contentsPos;
  CPDF_Owned<CPDF_Obj> raw =
      ReadObjectImpl(ReadMode::kTolerant, table, objnum, gen, level + 1, nullptr, false);
  pos_ = resume;
  if (raw) dict->Put("Contents", std::move(raw), table);
}
