#pragma once

// Thin RAII wrappers over the OpenSSL primitives the security handlers need. Every operation
// answers false instead of throwing; a false answer leaves the outputs unspecified.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

using CPDF_ByteSpan = std::span<const uint8_t>;
using CPDF_MutableByteSpan = std::span<uint8_t>;

enum class CPDF_HashKind { kMd5, kSha1, kSha256, kSha384, kSha512 };

// Incremental message digest.
class CPDF_Digest {
 public:
  explicit CPDF_Digest(CPDF_HashKind kind);
  ~CPDF_Digest();
  CPDF_Digest(const CPDF_Digest&) = delete;
  CPDF_Digest& operator=(const CPDF_Digest&) = delete;

  static size_t SizeOf(CPDF_HashKind kind);
  // One-shot digest of `data` into `out` (at least SizeOf(kind) bytes).
  static bool Compute(CPDF_HashKind kind, CPDF_ByteSpan data, CPDF_MutableByteSpan out);

  void Update(CPDF_ByteSpan data);
  // Writes SizeOf(kind) bytes into `out`; false when any step failed or `out` is too small.
  bool Finish(CPDF_MutableByteSpan out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// RC4 keystream state; streaming keeps the state across calls.
class CPDF_Rc4 {
 public:
  enum class Backend { kAuto, kLowLevel };

  explicit CPDF_Rc4(Backend backend = Backend::kAuto);
  ~CPDF_Rc4();
  CPDF_Rc4(const CPDF_Rc4&) = delete;
  CPDF_Rc4& operator=(const CPDF_Rc4&) = delete;

  // An empty key or one above 256 bytes is refused.
  bool SetKey(CPDF_ByteSpan key);
  // Transforms `count` bytes; `in` and `out` may be the same buffer.
  bool Process(const uint8_t* in, size_t count, uint8_t* out);

  // One-shot transform in place.
  static bool Transform(CPDF_ByteSpan key, CPDF_MutableByteSpan data);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// AES in CBC mode without padding; key of 16 or 32 bytes, 16-byte initialisation vector.
class CPDF_AesCbc {
 public:
  static constexpr size_t kBlockSize = 16;

  CPDF_AesCbc();
  ~CPDF_AesCbc();
  CPDF_AesCbc(const CPDF_AesCbc&) = delete;
  CPDF_AesCbc& operator=(const CPDF_AesCbc&) = delete;

  bool Init(bool encrypt, CPDF_ByteSpan key, CPDF_ByteSpan iv);
  // `count` must be a multiple of the block size; `out` holds `count` bytes and may equal `in`.
  bool Process(const uint8_t* in, size_t count, uint8_t* out);

  // One-shot transform of whole blocks.
  static bool Transform(bool encrypt, CPDF_ByteSpan key, CPDF_ByteSpan iv, CPDF_ByteSpan in,
                        CPDF_MutableByteSpan out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Cryptographically strong random bytes.
bool CPDF_FillRandom(CPDF_MutableByteSpan out);
