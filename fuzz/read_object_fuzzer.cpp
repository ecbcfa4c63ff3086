// Reads arbitrary bytes the way the reader does: every "n g obj" object through an object
// table (so indirect stream lengths re-enter the lexer), every object again with the strict
// reader of the rebuild scan, the whole input as a sequence of objects, and the searches of
// the cross-reference loader.
//
// The first input byte holds options: bit 0 installs a crypto handler, bit 1 keeps streams
// above 64 bytes in the file, bit 2 asks for kinds only, bit 3 for dictionaries only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "base/grow_buf.h"
#include "base/memory_read.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_source.h"
#include "pdf/objects/object_table.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/parser/lexer/decimal_int.h"
#include "pdf/parser/lexer/syntax_parser.h"

namespace {

// Objects indexed per input; enough to reach every path, few enough to stay fast.
constexpr size_t kMaxObjects = 512;
constexpr int kMaxSequentialReads = 4096;
constexpr int64_t kSmallInMemoryLimit = 64;

// Inverts every byte and drops the last one of each decryption, so that sizes change.
class ToyCrypto final : public CPDF_CryptoHandler {
 public:
  bool Init(CPDF_DictObj*, CPDF_SecurityHandler*) override { return true; }
  uint64_t DecryptedSize(uint64_t size) const override { return size; }
  std::unique_ptr<CPDF_CryptoContext> DecryptBegin(uint32_t, uint32_t) override {
    return std::make_unique<CPDF_CryptoContext>();
  }
  bool DecryptChunk(CPDF_CryptoContext*, CQZ_ByteView data, CQZ_GrowBuf& out) override {
    for (int i = 0; i + 1 < data.GetLength(); ++i) out.AppendByte(static_cast<uint8_t>(~data[i]));
    return true;
  }
  bool DecryptEnd(std::unique_ptr<CPDF_CryptoContext>, CQZ_GrowBuf&) override { return true; }
  uint64_t EncryptedSize(uint32_t, uint32_t, CQZ_ByteView data) const override {
    return static_cast<uint64_t>(data.GetLength());
  }
  bool Encrypt(uint32_t, uint32_t, CQZ_ByteView, uint8_t*, uint64_t&) override { return false; }
};

struct Header {
  int64_t offset;
  uint32_t gen;
};

class FuzzSource final : public IPDF_ObjectSource {
 public:
  FuzzSource(CPDF_SyntaxParser& syntax, uint8_t options) : syntax_(syntax), options_(options) {
    // Index "n g obj" headers; the first of each number wins.
    int64_t starts[2] = {-1, -1};
    bool numeric[2] = {false, false};
    uint32_t values[2] = {0, 0};
    while (headers_.size() < kMaxObjects) {
      syntax_.SkipSpace();
      const int64_t start = syntax_.Position();
      bool isNumber = false;
      const CQZ_ByteView word = syntax_.NextWord(&isNumber);
      if (word.IsEmpty()) break;
      if (word == CQZ_ByteView("obj") && numeric[0] && numeric[1])
        headers_.emplace(values[0], Header{starts[0], values[1]});
      starts[0] = starts[1];
      numeric[0] = numeric[1];
      values[0] = values[1];
      starts[1] = start;
      numeric[1] = isNumber;
      values[1] = isNumber ? static_cast<uint32_t>(PDF_DecimalToInt32(word)) : 0;
    }
  }

  const std::map<uint32_t, Header>& Headers() const { return headers_; }

  uint32_t RootNumber() override { return 0; }
  uint32_t InfoNumber() override { return 0; }
  CPDF_Obj* ParseObject(CPDF_ObjTable* table, uint32_t objnum,
                        CPDF_ParseContext* context) override {
    const auto it = headers_.find(objnum);
    if (it == headers_.end()) return nullptr;
    std::lock_guard lock(syntax_.Lock());
    const int64_t resume = syntax_.Position();
    syntax_.SetPosition(it->second.offset);
    syntax_.NextWord();
    syntax_.NextWord();
    syntax_.NextWord();
    CPDF_ParseContext local;
    if (!context) {
      local.flags = static_cast<uint8_t>((options_ >> 2) & 3);
      context = &local;
    }
    CPDF_Obj* obj = syntax_.ReadObject(table, objnum, it->second.gen, 0, context, true);
    syntax_.SetPosition(resume);
    return obj;
  }
  uint32_t LastObjNum() override { return headers_.empty() ? 0 : headers_.rbegin()->first; }
  CPDF_ArrayObj* IDArray() override { return nullptr; }
  CPDF_DictObj* EncryptionDict() override { return nullptr; }
  uint32_t Permissions(bool) override { return 0xFFFFFFFF; }
  bool OwnerAccess() override { return true; }
  bool IsFormObject(uint32_t, bool& isForm) override {
    isForm = false;
    return false;
  }
  void MarkFree(uint32_t) override {}
  void RebindStream(CPDF_StreamObj*) override {}

 private:
  CPDF_SyntaxParser& syntax_;
  const uint8_t options_;
  std::map<uint32_t, Header> headers_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  CQZ_StreamPtr<IQZ_FileRead> file = NewMemoryRead(data + 1, size - 1);
  if (!file) return 0;
  ToyCrypto crypto;
  CPDF_SyntaxParser syntax;
  if (!syntax.Attach(file.get(), 0, (options & 2) ? kSmallInMemoryLimit : kStreamInMemoryLimit))
    return 0;
  if (options & 1) syntax.SetCryptoHandler(&crypto);

  FuzzSource source(syntax, options);
  {
    CPDF_ObjTable table(&source);
    for (const auto& [objnum, header] : source.Headers()) {
      table.ObjectAt(objnum);
      // The field-to-signature rule: the object read as the value of a holding dictionary.
      CPDF_ParseContext context;
      context.holdingDict = ToDict(table.ObjectAt(objnum));
      syntax.SetPosition(header.offset);
      syntax.NextWord();
      syntax.NextWord();
      syntax.NextWord();
      Discard(syntax.ReadObject(&table, objnum, header.gen, 0, &context, true));
      syntax.SetPosition(header.offset);
      syntax.NextWord();
      syntax.NextWord();
      syntax.NextWord();
      Discard(syntax.ReadObjectStrict(&table, objnum, header.gen, 0, nullptr));
    }
  }

  syntax.SetPosition(0);
  for (int i = 0; i < kMaxSequentialReads; ++i) {
    const int64_t before = syntax.Position();
    CPDF_Obj* obj = syntax.ReadObject(nullptr, 0, 0, 0, nullptr, true);
    if (!obj && syntax.Position() == before) break;
    Discard(obj);
    if (!obj) syntax.NextWord();
  }

  const int64_t last = syntax.FileLength() - 1;
  syntax.SetPosition(last);
  syntax.SearchWord("%%EOF", true, false, 1024);
  syntax.SetPosition(last);
  if (syntax.SearchWord("startxref", true, false, 4096)) {
    syntax.NextWord();
    syntax.SetPosition(syntax.NextNumber64());
    syntax.NextWord();
  }
  syntax.SetPosition(0);
  syntax.SearchWords(CQZ_ByteView("endstream\0endobj\0trailer", 24), true, 0);
  syntax.SetPosition(0);
  syntax.FindTag("endobj", 0);
  return 0;
}
