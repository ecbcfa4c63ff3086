// The low-level RC4 functions are deprecated in OpenSSL 3 but stay the fallback when the legacy
// provider (which holds RC4 for the EVP interface) is not installed.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "pdf/parser/security/crypto_primitives.h"

#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/rc4.h>

#include <algorithm>
#include <climits>

namespace {

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// EVP takes int lengths: large inputs go in pieces of at most `maxPiece` bytes, each of which
// must come out whole.
bool UpdateInPieces(EVP_CIPHER_CTX* ctx, const uint8_t* in, size_t count, uint8_t* out,
                    size_t maxPiece) {
  // Both callers rely on whole output: RC4 gives one byte for each byte in, and unpadded CBC gives
  // back whole blocks. A short count would shift the output of later pieces, so it ends the loop
  // as a failure.
  while (count > 0) {
    const int piece = static_cast<int>(std::min(count, maxPiece));
    int written = 0;
    if (EVP_CipherUpdate(ctx, out, &written, in, piece) != 1 || written != piece)
      return false;
    in += piece;
    out += piece;
    count -= static_cast<size_t>(piece);
  }
  return true;
}

// The EVP getters return shared constant objects, so callers never free the result. A value
// outside the enum gives null, which SizeOf turns into 0.
const EVP_MD* DigestOf(CPDF_HashKind kind) {
  switch (kind) {
    case CPDF_HashKind::kMd5:
      return EVP_md5();
    case CPDF_HashKind::kSha1:
      return EVP_sha1();
    case CPDF_HashKind::kSha256:
      return EVP_sha256();
    case CPDF_HashKind::kSha384:
      return EVP_sha384();
    case CPDF_HashKind::kSha512:
      return EVP_sha512();
  }
  return nullptr;
}

// RC4 lives in OpenSSL 3's legacy provider. It is loaded into a private library context so that
// the process-wide default context keeps its own provider set.
class Rc4Provider {
 public:
  Rc4Provider() {
    ctx_ = OSSL_LIB_CTX_new();
    if (!ctx_)
      return;
    legacy_ = OSSL_PROVIDER_load(ctx_, "legacy");
    // Loading a provider explicitly turns off the automatic loading of the default one in this
    // context, so it is loaded by name too. If either load or the fetch fails, `cipher_` stays
    // null and SetKey takes the low-level path.
    default_ = OSSL_PROVIDER_load(ctx_, "default");
    if (legacy_ && default_)
      cipher_ = EVP_CIPHER_fetch(ctx_, "RC4", nullptr);
  }
  ~Rc4Provider() {
    // Released in reverse order: the cipher belongs to a provider, and the providers belong to the
    // context.
    EVP_CIPHER_free(cipher_);
    if (default_)
      OSSL_PROVIDER_unload(default_);
    if (legacy_)
      OSSL_PROVIDER_unload(legacy_);
    OSSL_LIB_CTX_free(ctx_);
  }
  Rc4Provider(const Rc4Provider&) = delete;
  Rc4Provider& operator=(const Rc4Provider&) = delete;

  const EVP_CIPHER* Cipher() const { return cipher_; }

 private:
  OSSL_LIB_CTX* ctx_ = nullptr;
  OSSL_PROVIDER* legacy_ = nullptr;
  OSSL_PROVIDER* default_ = nullptr;
  EVP_CIPHER* cipher_ = nullptr;
};

const EVP_CIPHER* Rc4Cipher() {
  // Built on the first call and kept for the process. A failed load is kept as well, so later
  // calls return null without trying again.
  static const Rc4Provider provider;
  return provider.Cipher();
}

constexpr size_t kMaxRc4KeyBytes = 256;

}  // namespace

// ---------------------------------------------------------------------------------------------
// CPDF_Digest

struct CPDF_Digest::Impl {
  struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
  };
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx;
  size_t size = 0;
  // Holds the first failure: once false, Update does nothing and Finish answers false, so callers
  // need to check the result of Finish alone.
  bool ok = false;
};

CPDF_Digest::CPDF_Digest(CPDF_HashKind kind) : impl_(std::make_unique<Impl>()) {
  impl_->size = SizeOf(kind);
  impl_->ctx.reset(EVP_MD_CTX_new());
  impl_->ok = impl_->ctx && EVP_DigestInit_ex(impl_->ctx.get(), DigestOf(kind), nullptr) == 1;
}

CPDF_Digest::~CPDF_Digest() = default;

size_t CPDF_Digest::SizeOf(CPDF_HashKind kind) {
  const EVP_MD* md = DigestOf(kind);
  return md ? static_cast<size_t>(EVP_MD_get_size(md)) : 0;
}

bool CPDF_Digest::Compute(CPDF_HashKind kind, CPDF_ByteSpan data, CPDF_MutableByteSpan out) {
  CPDF_Digest digest(kind);
  digest.Update(data);
  return digest.Finish(out);
}

void CPDF_Digest::Update(CPDF_ByteSpan data) {
  if (impl_->ok && !data.empty())
    impl_->ok = EVP_DigestUpdate(impl_->ctx.get(), data.data(), data.size()) == 1;
}

bool CPDF_Digest::Finish(CPDF_MutableByteSpan out) {
  // A buffer that is too small is refused before `ok` changes, so the caller may call Finish again
  // with a larger one. The final call writes the full digest, for example 32 bytes for SHA-256.
  if (!impl_->ok || out.size() < impl_->size)
    return false;
  unsigned int written = 0;
  impl_->ok = false;  // a digest is finished once
  return EVP_DigestFinal_ex(impl_->ctx.get(), out.data(), &written) == 1 &&
         written == impl_->size;
}

// ---------------------------------------------------------------------------------------------
// CPDF_Rc4

struct CPDF_Rc4::Impl {
  Backend backend = Backend::kAuto;
  CipherCtxPtr ctx;
  // Keystream state of the low-level path; `ctx` holds it on the EVP path, and `useLowLevel` tells
  // Process which of the two SetKey prepared.
  RC4_KEY lowLevelKey{};
  bool useLowLevel = false;
  bool keyed = false;
};

CPDF_Rc4::CPDF_Rc4(Backend backend) : impl_(std::make_unique<Impl>()) {
  impl_->backend = backend;
}

CPDF_Rc4::~CPDF_Rc4() = default;

bool CPDF_Rc4::SetKey(CPDF_ByteSpan key) {
  // Cleared first, so that after a failed SetKey Process refuses to run instead of going on with
  // the former key.
  impl_->keyed = false;
  if (key.empty() || key.size() > kMaxRc4KeyBytes)
    return false;
  const EVP_CIPHER* cipher = impl_->backend == Backend::kAuto ? Rc4Cipher() : nullptr;
  if (cipher) {
    if (!impl_->ctx)
      impl_->ctx.reset(EVP_CIPHER_CTX_new());
    EVP_CIPHER_CTX* ctx = impl_->ctx.get();
    // The order matters: the cipher is chosen first, then the key length, then the key. RC4
    // defaults to 16 bytes, so giving a 5-byte key before setting its length would make OpenSSL
    // read past its end.
    if (!ctx || EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, 1) != 1 ||
        EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size())) != 1 ||
        EVP_CipherInit_ex(ctx, nullptr, nullptr, key.data(), nullptr, 1) != 1) {
      return false;
    }
    impl_->useLowLevel = false;
  } else {
    RC4_set_key(&impl_->lowLevelKey, static_cast<int>(key.size()), key.data());
    impl_->useLowLevel = true;
  }
  impl_->keyed = true;
  return true;
}

bool CPDF_Rc4::Process(const uint8_t* in, size_t count, uint8_t* out) {
  if (!impl_->keyed)
    return false;
  if (count == 0)
    return true;
  if (impl_->useLowLevel) {
    // RC4 takes a size_t length, so this path needs no splitting.
    RC4(&impl_->lowLevelKey, count, in, out);
    return true;
  }
  // The cipher context carries the keystream from piece to piece. For example, 3000000000 bytes go
  // as two pieces of 1073741823 and one of 852516354.
  return UpdateInPieces(impl_->ctx.get(), in, count, out, INT_MAX / 2);
}

bool CPDF_Rc4::Transform(CPDF_ByteSpan key, CPDF_MutableByteSpan data) {
  CPDF_Rc4 rc4;
  return rc4.SetKey(key) && rc4.Process(data.data(), data.size(), data.data());
}

// ---------------------------------------------------------------------------------------------
// CPDF_AesCbc

struct CPDF_AesCbc::Impl {
  CipherCtxPtr ctx;
  bool ready = false;
};

CPDF_AesCbc::CPDF_AesCbc() : impl_(std::make_unique<Impl>()) {}

CPDF_AesCbc::~CPDF_AesCbc() = default;

bool CPDF_AesCbc::Init(bool encrypt, CPDF_ByteSpan key, CPDF_ByteSpan iv) {
  impl_->ready = false;
  const EVP_CIPHER* cipher = nullptr;
  // The key size alone picks the cipher; any other size, 24 bytes included, leaves `cipher` null
  // and is refused.
  if (key.size() == 16)
    cipher = EVP_aes_128_cbc();
  else if (key.size() == 32)
    cipher = EVP_aes_256_cbc();
  if (!cipher || iv.size() != kBlockSize)
    return false;
  if (!impl_->ctx)
    impl_->ctx.reset(EVP_CIPHER_CTX_new());
  EVP_CIPHER_CTX* ctx = impl_->ctx.get();
  // Padding must be off: when decrypting with it on, OpenSSL holds back the last block until a
  // final call, which is never made here, and UpdateInPieces would see a short count.
  if (!ctx ||
      EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
    return false;
  }
  impl_->ready = true;
  return true;
}

bool CPDF_AesCbc::Process(const uint8_t* in, size_t count, uint8_t* out) {
  if (!impl_->ready || count % kBlockSize != 0)
    return false;
  // The piece limit is rounded down to whole blocks, 1073741823 to 1073741808; otherwise a piece
  // could end inside a block and come out short. The context keeps the last cipher block, so
  // successive calls continue one CBC chain until the next Init.
  return UpdateInPieces(impl_->ctx.get(), in, count, out,
                        (INT_MAX / 2) / kBlockSize * kBlockSize);
}

bool CPDF_AesCbc::Transform(bool encrypt, CPDF_ByteSpan key, CPDF_ByteSpan iv, CPDF_ByteSpan in,
                            CPDF_MutableByteSpan out) {
  if (out.size() < in.size())
    return false;
  CPDF_AesCbc aes;
  return aes.Init(encrypt, key, iv) && aes.Process(in.data(), in.size(), out.data());
}

bool CPDF_FillRandom(CPDF_MutableByteSpan out) {
  return out.empty() || RAND_bytes(out.data(), static_cast<int>(out.size())) == 1;
}
