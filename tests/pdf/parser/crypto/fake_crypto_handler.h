// A crypto handler for the filter tests: XOR with a byte derived from the object number and
// generation, in contexts that count how they are used.
#pragma once

#include <memory>

#include "base/byte_view.h"
#include "base/grow_buf.h"
#include "pdf/parser/crypto/crypto_handler.h"

class CFakeCryptoHandler final : public CPDF_CryptoHandler {
 public:
  static uint8_t KeyFor(uint32_t objnum, uint32_t gen) {
    // The cast keeps the low eight bits, so object numbers 256 apart share a key. Object 0 with
    // generation 2 gives 0x5A ^ 0x10 = 0x4A.
    return static_cast<uint8_t>(0x5A ^ objnum ^ (gen << 3));
  }

  bool Init(CPDF_DictObj*, CPDF_SecurityHandler*) override { return true; }
  uint64_t DecryptedSize(uint64_t size) const override { return size; }
  std::unique_ptr<CPDF_CryptoContext> DecryptBegin(uint32_t objnum, uint32_t gen) override {
    ++begins;
    lastObjnum = objnum;
    lastGen = gen;
    return std::make_unique<Context>(KeyFor(objnum, gen));
  }
  bool DecryptChunk(CPDF_CryptoContext* context, CQZ_ByteView data, CQZ_GrowBuf& out) override {
    // The cast is unchecked: the context must come from this class's DecryptBegin.
    const uint8_t key = static_cast<Context*>(context)->key;
    for (int i = 0; i < data.GetLength(); ++i)
      if (!out.AppendByte(data[i] ^ key)) return false;
    // A requested failure is reported after the bytes were appended, so `out` has already grown by
    // then.
    return !failChunks;
  }
  bool DecryptEnd(std::unique_ptr<CPDF_CryptoContext>, CQZ_GrowBuf&) override {
    // The context was passed by value and is freed when this returns.
    ++ends;
    return true;
  }
  uint64_t EncryptedSize(uint32_t, uint32_t, CQZ_ByteView data) const override {
    return static_cast<uint64_t>(data.GetLength());
  }
  bool Encrypt(uint32_t objnum, uint32_t gen, CQZ_ByteView data, uint8_t* out,
               uint64_t& outSize) override {
    // XOR with the same key undoes itself, so this also decrypts. `out` must have room for the
    // length of `data`.
    for (int i = 0; i < data.GetLength(); ++i) out[i] = data[i] ^ KeyFor(objnum, gen);
    outSize = static_cast<uint64_t>(data.GetLength());
    return true;
  }

  int begins = 0;
  int ends = 0;
  uint32_t lastObjnum = 0;
  uint32_t lastGen = 0;
  bool failChunks = false;

 private:
  struct Context : CPDF_CryptoContext {
    explicit Context(uint8_t k) : key(k) {}
    uint8_t key;
  };
};
