// Stream bodies: the data after "stream", with wrong lengths repaired from the end keywords.
#include <algorithm>
#include <cstring>
#include <utility>

#include "base/grow_buf.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/crypto/stream_crypt_choice.h"
#include "pdf/parser/lexer/syntax_parser.h"

namespace {

constexpr CQZ_ByteView kEndStream("endstream");
constexpr CQZ_ByteView kEndObj("endobj");

}  // namespace

void CPDF_SyntaxParser::ResetStreamState() {
  lengthReadCount_ = 0;
  endStreamSearch_ = TagSearch();
  endObjSearch_ = TagSearch();
}

int64_t CPDF_SyntaxParser::StreamLength(const CPDF_DictObj* dict, uint32_t objnum) {
  const CPDF_Obj* length = Find(dict, "Length");
  const CPDF_RefObj* ref = AsRef(length);
  if (!ref) return ToInt64(length);
  const uint32_t* const readsBegin = lengthReads_;
  const uint32_t* const readsEnd = readsBegin + lengthReadCount_;
  auto beingRead = [&](uint32_t n) { return std::find(readsBegin, readsEnd, n) != readsEnd; };
  // Following the reference may parse further objects with this lexer. One that leads back
  // into a stream being read, or a chain deeper than the limit, gives length 0: the end
  // keywords then measure the data.
  if (beingRead(ref->RefNum()) || beingRead(objnum) || lengthReadCount_ >= kMaxParseNesting)
    return 0;
  lengthReads_[lengthReadCount_++] = objnum;
  const int64_t resume = pos_;
  const int64_t value = ToInt64(ref);
  pos_ = resume;
  --lengthReadCount_;
  return value;
}

int64_t CPDF_SyntaxParser::FindTagFrom(int64_t from, CQZ_ByteView tag, TagSearch& memo) {
  int64_t found = -1;
  if (memo.from >= 0 && from >= memo.from && (memo.found < 0 || from <= memo.found)) {
    found = memo.found;
  } else if (memo.from >= 0 && from < memo.from) {
    // Only the bytes before the remembered start are new; past them the answer is known.
    pos_ = from;
    const int64_t offset = FindTag(tag, memo.from - from + tag.GetLength() - 1);
    found = offset >= 0 ? from + offset : memo.found;
  } else {
    pos_ = from;
    const int64_t offset = FindTag(tag, 0);
    found = offset >= 0 ? from + offset : -1;
  }
  memo.from = from;
  memo.found = found;
  return found < 0 ? -1 : found - from;
}

int CPDF_SyntaxParser::TrailingLineEnd(int64_t dataStart, int64_t end) {
  uint8_t last = 0;
  uint8_t before = 0;
  if (end < 1 || !PeekAt(dataStart + end - 1, last)) return 0;
  if (last == '\n' && end >= 2 && PeekAt(dataStart + end - 2, before) && before == '\r')
    return 2;
  return last == '\n' || last == '\r' ? 1 : 0;
}

CPDF_Owned<CPDF_StreamObj> CPDF_SyntaxParser::ReadStreamBody(CPDF_Owned<CPDF_DictObj> dict,
                                                             CPDF_ParseContext* context,
                                                             uint32_t objnum, uint32_t gen) {
  if (!dict) return nullptr;
  int64_t length = StreamLength(dict.get(), objnum);
  SkipLine();
  const int64_t dataStart = pos_;
  // Streams under a crypt filter of their own are kept as stored: the default handler is not
  // theirs.
  CPDF_CryptoHandler* const crypto =
      objnum == noDecryptObjNum_ ||
              PDF_StreamCryptOf(dict.get(), encryptDict_).kind != CPDF_StreamCrypt::kDefault
          ? nullptr
          : crypto_;

  // The declared length stands when "endstream" follows it.
  bool lengthHolds = length >= 0 && length <= RelativeLength() - dataStart;
  if (lengthHolds) {
    pos_ = dataStart + length;
    ReadWord();
    lengthHolds = WordView().StartsWith(kEndStream);
  }
  if (!lengthHolds) {
    const int64_t endStream = FindTagFrom(dataStart, kEndStream, endStreamSearch_);
    const int64_t endObj = FindTagFrom(dataStart, kEndObj, endObjSearch_);
    if (endStream >= 0) {
      // An "endobj" before the "endstream" ends this object; that "endstream" is another's.
      int64_t end = endObj >= 0 && endObj < endStream ? endObj : endStream;
      // The line end before the keyword belongs to the syntax, not to encrypted data.
      if (crypto) end -= TrailingLineEnd(dataStart, end);
      length = end;
      dict->PutInt64("Length", length);
    } else {
      // A stream without "endstream" ends at "endobj" at the latest.
      if (endObj < 0) return nullptr;
      if (length < 0 || length > endObj) length = endObj;
    }
  }

  const bool structureOnly = context && (context->flags & CPDF_ParseContext::kStructureOnly);
  CPDF_Owned<CPDF_StreamObj> stream;
  if (structureOnly || length > inMemoryLimit_ || length > streamMemoryBudget_) {
    stream = CPDF_StreamObj::NewFileBacked(file_, crypto, headerOffset_ + dataStart,
                                           static_cast<uint64_t>(length), dict.release(), gen);
    pos_ = dataStart + length;
  } else {
    pos_ = dataStart;
    CQZ_UniqueBlock<uint8_t> data;
    size_t size = static_cast<size_t>(length);
    if (size > 0) {
      data.reset(QZ_AllocN<uint8_t>(size, kQZ_AllocMayFail));
      // Every byte was seen by the length check or the keyword search, so a failed read is a
      // failing file, and the stream fails with it.
      if (!data || !ReadBytes(data.get(), size)) return nullptr;
    }
    if (crypto && size > 0) {
      CQZ_GrowBuf plain;
      DecryptTo(crypto, CQZ_ByteView(data.get(), static_cast<int>(size)), objnum, gen, plain);
      size = plain.GetSize();
      data.reset(size > 0 ? QZ_AllocN<uint8_t>(size, kQZ_AllocMayFail) : nullptr);
      if (size > 0 && !data) return nullptr;
      if (size > 0) std::memcpy(data.get(), plain.Data(), size);
    }
    streamMemoryBudget_ -= length;
    stream = CPDF_StreamObj::NewInMemory(std::move(data), size, dict.release());
  }
  if (!stream) return nullptr;
  if (context) {
    context->dataStart = dataStart;
    context->dataEnd = dataStart + length;
    context->streamRepaired = !lengthHolds;
  }
  ReadWord();
  if (WordIs("endobj")) pos_ = wordStart_;
  return stream;
}
