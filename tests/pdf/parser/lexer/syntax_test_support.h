// Shared helpers of the lexer tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/grow_buf.h"
#include "base/memory_read.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/parser/lexer/syntax_parser.h"

namespace syntax_test {

// A lexer over a copy of `text`, attached at `headerOffset`.
class Lexer {
 public:
  // Keeps its own copy of the text, so a test may pass a temporary string.
  explicit Lexer(std::string_view text, uint32_t headerOffset = 0,
                 int64_t inMemoryLimit = kStreamInMemoryLimit)
      : bytes_(text) {
    file_ = NewMemoryRead(reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size());
    // A failed attach marks the test as failed but does not stop it, because the fatal ASSERT
    // macros cannot be used in a constructor.
    EXPECT_TRUE(syntax_.Attach(file_.get(), headerOffset, inMemoryLimit));
  }
  CPDF_SyntaxParser* operator->() { return &syntax_; }
  CPDF_SyntaxParser& operator*() { return syntax_; }

  // `level` lets a test start at a chosen nesting depth without building the nested input.
  CPDF_Owned<CPDF_Obj> Read(CPDF_ParseContext* context = nullptr, uint32_t objnum = 0,
                            int level = 0) {
    // ReadObject returns a raw pointer; the wrapper takes it over, and is empty when nothing was
    // read.
    return CPDF_Owned<CPDF_Obj>(syntax_.ReadObject(nullptr, objnum, 0, level, context, true));
  }
  CPDF_Owned<CPDF_Obj> ReadStrict() {
    return CPDF_Owned<CPDF_Obj>(syntax_.ReadObjectStrict(nullptr, 0, 0, 0, nullptr));
  }

 private:
  // The order matters: members are destroyed from the last to the first, so the parser goes before
  // the file it reads and the file before the bytes it was made from.
  std::string bytes_;
  CQZ_StreamPtr<IQZ_FileRead> file_;
  CPDF_SyntaxParser syntax_;
};

// Copies by length, so zero bytes survive and the result no longer depends on the viewed memory.
inline std::string Str(CQZ_ByteView view) { return std::string(view.AsStringView()); }
// Only points into `text`, which must outlive the view.
inline CQZ_ByteView View(const std::string& text) { return CQZ_ByteView(std::string_view(text)); }

inline std::string StreamData(const CPDF_Obj* obj) {
  const CPDF_StreamObj* stream = AsStream(obj);
  // No stream, a stream not held in memory and an empty stream all give "", so a test that must
  // tell them apart needs its own check.
  if (!stream || !stream->InMemory() || stream->RawSize() == 0) return "";
  return std::string(reinterpret_cast<const char*>(stream->MemoryData()), stream->RawSize());
}

// Decrypts by flipping the low bit of every byte and records the numbers it was given.
class FlipCrypto final : public CPDF_CryptoHandler {
 public:
  bool Init(CPDF_DictObj*, CPDF_SecurityHandler*) override { return true; }
  uint64_t DecryptedSize(uint64_t size) const override { return size; }
  std::unique_ptr<CPDF_CryptoContext> DecryptBegin(uint32_t objnum, uint32_t gen) override {
    lastObjnum = objnum;
    lastGen = gen;
    ++begins;
    return std::make_unique<CPDF_CryptoContext>();
  }
  bool DecryptChunk(CPDF_CryptoContext*, CQZ_ByteView data, CQZ_GrowBuf& out) override {
    // Flipping twice restores the byte: "A" (0x41) becomes "@" (0x40) and back. Each byte stands
    // alone, so the result does not depend on how the data is cut into chunks and the context can
    // stay empty.
    for (int i = 0; i < data.GetLength(); ++i) out.AppendByte(data[i] ^ 1);
    return true;
  }
  bool DecryptEnd(std::unique_ptr<CPDF_CryptoContext>, CQZ_GrowBuf&) override { return true; }
  uint64_t EncryptedSize(uint32_t, uint32_t, CQZ_ByteView data) const override {
    return data.GetLength();
  }
  // Encryption is refused, so this handler serves only tests that read.
  bool Encrypt(uint32_t, uint32_t, CQZ_ByteView, uint8_t*, uint64_t&) override { return false; }

  uint32_t lastObjnum = 0;
  uint32_t lastGen = 0;
  int begins = 0;
};

}  // namespace syntax_test
