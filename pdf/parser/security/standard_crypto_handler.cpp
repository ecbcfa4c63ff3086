#include "pdf/parser/security/standard_crypto_handler.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/grow_buf.h"
#include "pdf/parser/security/crypto_primitives.h"

namespace {

constexpr size_t kBlock = CPDF_AesCbc::kBlockSize;
constexpr size_t kMd5Bytes = 16;
constexpr int kAes256KeyBytes = 32;
// Equals the number of object and generation bytes that MakeObjectKey adds to the hash.
constexpr int kRc4ObjectKeyExtra = 5;

// State of one streaming transform.
class StandardCryptContext final : public CPDF_CryptoContext {
 public:
  StandardCryptContext(int cipher, bool encrypt) : cipher_(cipher), encrypt_(encrypt) {}

  int cipher_;
  bool encrypt_;
  std::array<uint8_t, kMaxFileKeyBytes> key_{};
  size_t keySize_ = 0;
  CPDF_Rc4 rc4_;
  CPDF_AesCbc aes_;
  // AES: decryption has read the initialisation vector / encryption has written it.
  bool started_ = false;
  // AES: bytes of an incomplete block.
  std::array<uint8_t, kBlock> pending_{};
  size_t pendingSize_ = 0;
  // AES decryption: the last decrypted block, held back because it may end in padding.
  std::array<uint8_t, kBlock> held_{};
  bool hasHeld_ = false;
};

// Appends `count` bytes transformed by `process` (which writes into the buffer).
template <typename Process>
bool AppendTransformed(CQZ_GrowBuf& out, size_t count, Process&& process) {
  if (count == 0)
    return true;
  // Kept as an offset, and the write position is computed after Resize, since growing a buffer may
  // move its storage.
  const size_t old = out.GetSize();
  if (!out.Resize(old + count))
    return false;
  if (!process(out.Data() + old)) {
    // Takes the new bytes off again, so a failed transform leaves no unprocessed bytes in the
    // output.
    out.Resize(old);
    return false;
  }
  return true;
}

// AES decryption of whole blocks: everything but the newest block goes out, the newest is held.
bool DecryptBlocks(StandardCryptContext& ctx, const uint8_t* data, size_t count,
                   CQZ_GrowBuf& out) {
  // More data have arrived, so the held block was not the last one and goes out whole, ahead of
  // the new blocks.
  if (ctx.hasHeld_ && !out.AppendBytes(ctx.held_.data(), kBlock))
    return false;
  ctx.hasHeld_ = false;
  if (!AppendTransformed(out, count, [&](uint8_t* dst) {
        return ctx.aes_.Process(data, count, dst);
      })) {
    return false;
  }
  // `count` must be a nonzero multiple of 16, or this would cut into earlier output. With a held
  // block and 48 new bytes, 64 are appended and the last 16 taken back, so 48 go out.
  const size_t end = out.GetSize() - kBlock;
  std::memcpy(ctx.held_.data(), out.Data() + end, kBlock);
  ctx.hasHeld_ = true;
  return out.Resize(end);
}

// Moves input into the partial block until it is whole; true when it is, and then it is no
// longer counted as pending.
bool TopUpPending(StandardCryptContext& ctx, const uint8_t*& data, size_t& count) {
  const size_t take = std::min(kBlock - ctx.pendingSize_, count);
  std::memcpy(ctx.pending_.data() + ctx.pendingSize_, data, take);
  ctx.pendingSize_ += take;
  data += take;
  count -= take;
  if (ctx.pendingSize_ < kBlock)
    return false;
  ctx.pendingSize_ = 0;
  return true;
}

bool AesDecryptChunk(StandardCryptContext& ctx, const uint8_t* data, size_t count,
                     CQZ_GrowBuf& out) {
  // Complete a partial block first; the very first block is the initialisation vector.
  if (ctx.pendingSize_ > 0 || !ctx.started_) {
    if (!TopUpPending(ctx, data, count))
      return true;
    if (!ctx.started_) {
      ctx.started_ = true;
      if (!ctx.aes_.Init(false, {ctx.key_.data(), ctx.keySize_}, ctx.pending_))
        return false;
    } else if (!DecryptBlocks(ctx, ctx.pending_.data(), kBlock, out)) {
      return false;
    }
  }
  const size_t whole = count / kBlock * kBlock;
  if (whole > 0 && !DecryptBlocks(ctx, data, whole, out))
    return false;
  ctx.pendingSize_ = count - whole;
  std::memcpy(ctx.pending_.data(), data + whole, ctx.pendingSize_);
  return true;
}

bool AesEncryptStart(StandardCryptContext& ctx, CQZ_GrowBuf& out) {
  // Both AesEncryptChunk and CryptEnd call this, so the vector is written once, and even a stream
  // without data gets one.
  if (ctx.started_)
    return true;
  std::array<uint8_t, kBlock> iv{};
  if (!CPDF_FillRandom(iv) || !ctx.aes_.Init(true, {ctx.key_.data(), ctx.keySize_}, iv) ||
      !out.AppendBytes(iv.data(), kBlock)) {
    return false;
  }
  // Set last, so that a failed start is not taken for a finished one.
  ctx.started_ = true;
  return true;
}

bool AesEncryptChunk(StandardCryptContext& ctx, const uint8_t* data, size_t count,
                     CQZ_GrowBuf& out) {
  if (!AesEncryptStart(ctx, out))
    return false;
  if (ctx.pendingSize_ > 0) {
    if (!TopUpPending(ctx, data, count))
      return true;
    if (!AppendTransformed(out, kBlock, [&](uint8_t* dst) {
          return ctx.aes_.Process(ctx.pending_.data(), kBlock, dst);
        })) {
      return false;
    }
  }
  const size_t whole = count / kBlock * kBlock;
  if (!AppendTransformed(out, whole,
                         [&](uint8_t* dst) { return ctx.aes_.Process(data, whole, dst); })) {
    return false;
  }
  ctx.pendingSize_ = count - whole;
  std::memcpy(ctx.pending_.data(), data + whole, ctx.pendingSize_);
  return true;
}

// The final block: the remaining bytes padded with n bytes of value n (n = 1 .. 16).
std::array<uint8_t, kBlock> PaddedFinalBlock(const uint8_t* rest, size_t restSize) {
  std::array<uint8_t, kBlock> block{};
  if (restSize > 0)
    std::memcpy(block.data(), rest, restSize);
  // `restSize` must be below 16. Five remaining bytes are followed by eleven bytes of value 11;
  // with none remaining the block is sixteen bytes of value 16, so that padding is present in
  // either case.
  std::fill(block.begin() + static_cast<std::ptrdiff_t>(restSize), block.end(),
            static_cast<uint8_t>(kBlock - restSize));
  return block;
}

// Length of decrypted data once a final padding value of 1..16 is removed; other values
// (0, or above 16, which no encryptor writes) remove nothing.
size_t WithoutPadding(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  // Only the last byte is looked at; the other padding bytes are not compared. Callers pass whole
  // blocks, so the subtraction cannot go below zero: 32 bytes ending in 5 give 27.
  const uint8_t pad = data[size - 1];
  if (pad == 0 || pad > kBlock)
    return size;
  return size - pad;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CPDF_StandardCryptoHandler

CPDF_StandardCryptoHandler::CPDF_StandardCryptoHandler() = default;

CPDF_StandardCryptoHandler::~CPDF_StandardCryptoHandler() = default;

bool CPDF_StandardCryptoHandler::Init(CPDF_DictObj*, CPDF_SecurityHandler* securityHandler) {
  CPDF_CryptKey key;
  // The dictionary is not used; cipher and key come from the security handler's default key.
  return securityHandler && securityHandler->DefaultKey(key) &&
         InitWithKey(key.cipher, key.key, key.keyLength);
}

bool CPDF_StandardCryptoHandler::InitWithKey(int cipher, const uint8_t* key, int keyLength) {
  // All checks come before the first assignment, so a refused call leaves the previous key and
  // cipher in place.
  if (keyLength < 0 || keyLength > kMaxFileKeyBytes)
    return false;
  if (cipher != kCipherNone && cipher != kCipherRC4 && cipher != kCipherAES)
    return false;
  if (keyLength > 0 && !key)
    return false;
  // Clears what a longer earlier key would leave behind the new one.
  key_.fill(0);
  if (keyLength > 0)
    std::memcpy(key_.data(), key, static_cast<size_t>(keyLength));
  keyLength_ = keyLength;
  cipher_ = cipher;
  return true;
}

bool CPDF_StandardCryptoHandler::MakeObjectKey(uint32_t objnum, uint32_t gen,
                                               ObjectKey& key) const {
  // A 256-bit AES key is used as it is for all objects, without mixing in the object numbers.
  if (cipher_ == kCipherAES && keyLength_ == kAes256KeyBytes) {
    key.bytes = key_;
    key.size = kAes256KeyBytes;
    return true;
  }
  // The low three bytes of the object number and the low two of the generation, lowest first:
  // object 0x010203 contributes 03 02 01.
  const uint8_t numbers[5] = {static_cast<uint8_t>(objnum), static_cast<uint8_t>(objnum >> 8),
                              static_cast<uint8_t>(objnum >> 16), static_cast<uint8_t>(gen),
                              static_cast<uint8_t>(gen >> 8)};
  static constexpr uint8_t kAesSalt[4] = {'s', 'A', 'l', 'T'};
  CPDF_Digest md5(CPDF_HashKind::kMd5);
  md5.Update({key_.data(), static_cast<size_t>(keyLength_)});
  md5.Update(numbers);
  if (cipher_ == kCipherAES)
    md5.Update(kAesSalt);
  if (!md5.Finish(key.bytes))
    return false;
  // AES always takes the whole digest as a 128-bit key; RC4 takes key length + 5 bytes of it.
  key.size = cipher_ == kCipherAES
                 ? kMd5Bytes
                 : std::min(static_cast<size_t>(keyLength_ + kRc4ObjectKeyExtra), kMd5Bytes);
  return true;
}

uint64_t CPDF_StandardCryptoHandler::DecryptedSize(uint64_t encryptedSize) const {
  if (cipher_ != kCipherAES)
    return encryptedSize;
  // An upper bound that takes off just the initialisation vector, since the padding length is
  // known only after decryption.
  return encryptedSize < kBlock ? 0 : encryptedSize - kBlock;
}

uint64_t CPDF_StandardCryptoHandler::EncryptedSize(uint32_t, uint32_t, CQZ_ByteView data) const {
  const uint64_t count = static_cast<uint64_t>(data.GetLength());
  // Also an upper bound: 20 bytes are reported as 52, while CryptWhole writes 48.
  return cipher_ == kCipherAES ? count + 2 * kBlock : count;
}

bool CPDF_StandardCryptoHandler::Encrypt(uint32_t objnum, uint32_t gen, CQZ_ByteView data,
                                         uint8_t* out, uint64_t& outSize) {
  return CryptWhole(true, objnum, gen, data.UData(), static_cast<uint64_t>(data.GetLength()), out,
                    outSize);
}

std::unique_ptr<CPDF_CryptoContext> CPDF_StandardCryptoHandler::DecryptBegin(uint32_t objnum,
                                                                             uint32_t gen) {
  return CryptBegin(objnum, gen, false);
}

bool CPDF_StandardCryptoHandler::DecryptChunk(CPDF_CryptoContext* context, CQZ_ByteView data,
                                              CQZ_GrowBuf& out) {
  return CryptChunk(context, data.UData(), static_cast<uint64_t>(data.GetLength()), out, false);
}

bool CPDF_StandardCryptoHandler::DecryptEnd(std::unique_ptr<CPDF_CryptoContext> context,
                                            CQZ_GrowBuf& out) {
  return CryptEnd(std::move(context), out, false);
}

std::unique_ptr<CPDF_StandardCryptoHandler> CPDF_StandardCryptoHandler::Clone() const {
  std::unique_ptr<CPDF_StandardCryptoHandler> copy(new CPDF_StandardCryptoHandler());
  // The copy gets its key directly and needs no security handler; it stores its own key bytes.
  if (!copy || !copy->InitWithKey(cipher_, key_.data(), keyLength_))
    return nullptr;
  return copy;
}

bool CPDF_StandardCryptoHandler::CryptWhole(bool encrypt, uint32_t objnum, uint32_t gen,
                                            const uint8_t* in, uint64_t count, uint8_t* out,
                                            uint64_t& outSize) {
  // `outSize` holds the capacity of `out` on entry and the number of bytes written on success. On
  // failure it is left unchanged, although `out` may already have been written to.
  if (count > 0 && (!in || !out))
    return false;
  if (cipher_ == kCipherNone) {
    if (outSize < count)
      return false;
    // memmove, because the two ranges may overlap.
    if (count > 0 && in != out)
      std::memmove(out, in, count);
    outSize = count;
    return true;
  }
  ObjectKey key;
  if (!MakeObjectKey(objnum, gen, key))
    return false;
  const CPDF_ByteSpan keySpan(key.bytes.data(), key.size);

  if (cipher_ == kCipherRC4) {
    if (outSize < count)
      return false;
    CPDF_Rc4 rc4;
    if (!rc4.SetKey(keySpan) || !rc4.Process(in, count, out))
      return false;
    outSize = count;
    return true;
  }

  // AES output is shifted against the input by the initialisation vector; an overlapping
  // input is copied first.
  std::vector<uint8_t> copy;
  // Tests whether the input range meets the output capacity. When encrypting in place, writing the
  // vector would otherwise overwrite the first 16 input bytes before they are read.
  if (count > 0 && in < out + outSize && out < in + count) {
    copy.assign(in, in + count);
    in = copy.data();
  }
  CPDF_AesCbc aes;
  if (encrypt) {
    const uint64_t whole = count / kBlock * kBlock;
    // Vector, whole blocks and one padded block: 20 bytes need 16 + 16 + 16 = 48, and so do 16
    // bytes, whose final block is all padding.
    const uint64_t needed = whole + 2 * kBlock;
    if (outSize < needed)
      return false;
    std::array<uint8_t, kBlock> iv{};
    const auto last = PaddedFinalBlock(in + whole, count - whole);
    if (!CPDF_FillRandom(iv) || !aes.Init(true, keySpan, iv))
      return false;
    std::memcpy(out, iv.data(), kBlock);
    // The whole blocks must go first, as the final block is chained to the last of them.
    if (!aes.Process(in, whole, out + kBlock) ||
        !aes.Process(last.data(), kBlock, out + kBlock + whole)) {
      return false;
    }
    outSize = needed;
    return true;
  }

  // Input too short to hold the vector decrypts to nothing and counts as success.
  if (count < kBlock) {
    outSize = 0;
    return true;
  }
  // A trailing partial block cannot be decrypted and is dropped.
  const uint64_t whole = (count - kBlock) / kBlock * kBlock;
  // The capacity must cover the padding too, because it is removed only after decryption: 50 input
  // bytes give 32 here, whatever size is reported in the end.
  if (outSize < whole || !aes.Init(false, keySpan, {in, kBlock}) ||
      !aes.Process(in + kBlock, whole, out)) {
    return false;
  }
  outSize = WithoutPadding(out, whole);
  return true;
}

std::unique_ptr<CPDF_CryptoContext> CPDF_StandardCryptoHandler::CryptBegin(uint32_t objnum,
                                                                           uint32_t gen,
                                                                           bool encrypt) {
  std::unique_ptr<StandardCryptContext> context(new StandardCryptContext(cipher_, encrypt));
  if (!context)
    return nullptr;
  if (cipher_ != kCipherNone) {
    ObjectKey key;
    if (!MakeObjectKey(objnum, gen, key))
      return nullptr;
    // The key is kept in the context because AES cannot be set up before its vector is known,
    // which happens during the first chunks. RC4 has no vector and is set up at once.
    context->key_ = key.bytes;
    context->keySize_ = key.size;
    if (cipher_ == kCipherRC4 && !context->rc4_.SetKey({key.bytes.data(), key.size}))
      return nullptr;
  }
  return context;
}

bool CPDF_StandardCryptoHandler::CryptChunk(CPDF_CryptoContext* context, const uint8_t* data,
                                            uint64_t count, CQZ_GrowBuf& out, bool encrypt) {
  auto* ctx = static_cast<StandardCryptContext*>(context);
  // The cast is unchecked, so the context must come from CryptBegin. A context begun for the other
  // direction is refused.
  if (!ctx || ctx->encrypt_ != encrypt || (count > 0 && !data))
    return false;
  if (count == 0)
    return true;
  switch (ctx->cipher_) {
    case kCipherNone:
      return out.AppendBytes(data, count);
    case kCipherRC4:
      return AppendTransformed(out, count, [&](uint8_t* dst) {
        return ctx->rc4_.Process(data, count, dst);
      });
    // AES is the one cipher left of those InitWithKey accepts.
    default:
      return encrypt ? AesEncryptChunk(*ctx, data, count, out)
                     : AesDecryptChunk(*ctx, data, count, out);
  }
}

bool CPDF_StandardCryptoHandler::CryptEnd(std::unique_ptr<CPDF_CryptoContext> context,
                                          CQZ_GrowBuf& out, bool encrypt) {
  auto* ctx = static_cast<StandardCryptContext*>(context.get());
  if (!ctx || ctx->encrypt_ != encrypt)
    return false;
  // RC4 and unencrypted data went out completely in CryptChunk, so nothing remains to be written.
  if (ctx->cipher_ != kCipherAES)
    return true;
  if (encrypt) {
    // `pending_` has at most 15 bytes here, so one block is enough. For a stream without data the
    // result is the vector and one block of padding, 32 bytes.
    const auto last = PaddedFinalBlock(ctx->pending_.data(), ctx->pendingSize_);
    return AesEncryptStart(*ctx, out) && AppendTransformed(out, kBlock, [&](uint8_t* dst) {
             return ctx->aes_.Process(last.data(), kBlock, dst);
           });
  }
  // An incomplete final block cannot be decrypted and is dropped.
  if (!ctx->hasHeld_)
    return true;
  // The held block is the last one, so its padding is removed now; a final value of 16 leaves no
  // bytes to append.
  return out.AppendBytes(ctx->held_.data(), WithoutPadding(ctx->held_.data(), kBlock));
}

// ---------------------------------------------------------------------------------------------
// CPDF_EFFStandardCryptoHandler

CPDF_EFFStandardCryptoHandler::CPDF_EFFStandardCryptoHandler(CQZ_ByteView filterName)
    : filterName_(filterName) {}

bool CPDF_EFFStandardCryptoHandler::Init(CPDF_DictObj*, CPDF_SecurityHandler* securityHandler) {
  CPDF_CryptKey key;
  // Differs from the base in asking for the key of the named filter instead of the default key.
  return securityHandler && securityHandler->FilterKey(filterName_, key) &&
         InitWithKey(key.cipher, key.key, key.keyLength);
}

std::unique_ptr<CPDF_StandardCryptoHandler> CPDF_EFFStandardCryptoHandler::Clone() const {
  // The filter name goes along, so that the copy asks for the same filter if Init is called on it.
  std::unique_ptr<CPDF_EFFStandardCryptoHandler> copy(
      new CPDF_EFFStandardCryptoHandler(filterName_));
  if (!copy || !copy->InitWithKey(cipher_, key_.data(), keyLength_))
    return nullptr;
  return copy;
}

bool CPDF_EFFStandardCryptoHandler::MakeObjectKey(uint32_t, uint32_t, ObjectKey& key) const {
  // The file key itself: AES with the filter's key length (128 or 256 bits), RC4 with at most
  // its first 16 bytes.
  if (cipher_ == kCipherAES && keyLength_ != 16 && keyLength_ != kAes256KeyBytes)
    return false;
  // The object and generation numbers are ignored, so all objects under this filter share one key.
  key.bytes = key_;
  key.size = cipher_ == kCipherAES ? static_cast<size_t>(keyLength_)
                                   : std::min(static_cast<size_t>(keyLength_), kMd5Bytes);
  // An empty RC4 key is refused.
  return key.size > 0;
}
