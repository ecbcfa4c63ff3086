#include "pdf/parser/security/standard_password_rc4.h"

#include <algorithm>

const std::array<uint8_t, kPasswordEntryBytes> kPasswordPadding = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

namespace {

constexpr size_t kMd5Bytes = 16;
constexpr int kKeyRehashRounds = 50;
constexpr int kRc4ExtraPasses = 19;

using Md5Digest = std::array<uint8_t, kMd5Bytes>;

// The password cut or padded to 32 bytes.
CPDF_PasswordEntry PadPassword(CPDF_ByteSpan password) {
  CPDF_PasswordEntry padded;
  const size_t used = std::min(password.size(), kPasswordEntryBytes);
  std::copy_n(password.begin(), used, padded.begin());
  std::copy_n(kPasswordPadding.begin(), kPasswordEntryBytes - used, padded.begin() + used);
  return padded;
}

// RC4 with `key` and then with key XOR 1 .. 19 (revision 3 and above), or the reverse order.
bool Rc4Chain(CPDF_ByteSpan key, CPDF_MutableByteSpan data, bool descending) {
  std::array<uint8_t, kRc4MaxFileKeyBytes> round_key{};
  for (int pass = 0; pass <= kRc4ExtraPasses; ++pass) {
    const int x = descending ? kRc4ExtraPasses - pass : pass;
    for (size_t i = 0; i < key.size(); ++i)
      round_key[i] = static_cast<uint8_t>(key[i] ^ x);
    if (!CPDF_Rc4::Transform({round_key.data(), key.size()}, data))
      return false;
  }
  return true;
}

// The RC4 key derived from an owner password (first step of the owner algorithms).
bool OwnerRc4Key(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan owner_password,
                 Md5Digest& digest) {
  const CPDF_PasswordEntry padded = PadPassword(owner_password);
  if (!CPDF_Digest::Compute(CPDF_HashKind::kMd5, padded, digest))
    return false;
  if (params.revision >= 3) {
    for (int round = 0; round < kKeyRehashRounds; ++round) {
      if (!CPDF_Digest::Compute(CPDF_HashKind::kMd5, digest, digest))
        return false;
    }
  }
  return true;
}

bool UserEntryMatches(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan user_entry,
                      CPDF_ByteSpan file_key) {
  CPDF_PasswordEntry computed;
  if (!ComputeRc4UserEntry(params, file_key, computed))
    return false;
  return std::equal(computed.begin(), computed.begin() + kMd5Bytes, user_entry.begin());
}

}  // namespace

size_t Rc4EffectiveKeyLength(const CPDF_Rc4PasswordParams& params) {
  return std::min(params.key_length, kRc4MaxFileKeyBytes);
}

bool ComputeRc4FileKey(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan password,
                       bool metadata_marker, CPDF_MutableByteSpan key) {
  const size_t key_length = Rc4EffectiveKeyLength(params);
  if (key.size() < key_length)
    return false;
  const CPDF_PasswordEntry padded = PadPassword(password);
  const uint32_t p = static_cast<uint32_t>(params.permissions);
  const uint8_t p_bytes[4] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                              static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)};
  static constexpr uint8_t kMarker[4] = {0xFF, 0xFF, 0xFF, 0xFF};

  CPDF_Digest md5(CPDF_HashKind::kMd5);
  md5.Update(padded);
  md5.Update(params.owner_entry);
  md5.Update(p_bytes);
  md5.Update(params.first_id);
  if (params.revision >= 3 && metadata_marker)
    md5.Update(kMarker);
  Md5Digest digest;
  if (!md5.Finish(digest))
    return false;
  if (params.revision >= 3) {
    for (int round = 0; round < kKeyRehashRounds; ++round) {
      if (!CPDF_Digest::Compute(CPDF_HashKind::kMd5, {digest.data(), key_length}, digest))
        return false;
    }
  }
  std::copy_n(digest.begin(), key_length, key.begin());
  return true;
}

bool ComputeRc4UserEntry(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan file_key,
                         CPDF_PasswordEntry& user_entry) {
  if (file_key.size() > kRc4MaxFileKeyBytes)
    return false;
  if (params.revision < 3) {
    user_entry = kPasswordPadding;
    return CPDF_Rc4::Transform(file_key, user_entry);
  }
  CPDF_Digest md5(CPDF_HashKind::kMd5);
  md5.Update(kPasswordPadding);
  md5.Update(params.first_id);
  Md5Digest digest;
  if (!md5.Finish(digest) || !Rc4Chain(file_key, digest, false))
    return false;
  std::copy(digest.begin(), digest.end(), user_entry.begin());
  return CPDF_Digest::Compute(CPDF_HashKind::kMd5, digest,
                              {user_entry.data() + kMd5Bytes, kMd5Bytes});
}

bool ComputeRc4OwnerEntry(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan owner_password,
                          CPDF_ByteSpan user_password, CPDF_PasswordEntry& owner_entry) {
  Md5Digest digest;
  if (!OwnerRc4Key(params, owner_password.empty() ? user_password : owner_password, digest))
    return false;
  const CPDF_ByteSpan key(digest.data(), Rc4EffectiveKeyLength(params));
  owner_entry = PadPassword(user_password);
  if (params.revision < 3)
    return CPDF_Rc4::Transform(key, owner_entry);
  return Rc4Chain(key, owner_entry, false);
}

bool CheckRc4UserPassword(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan user_entry,
                          CPDF_ByteSpan password, CPDF_MutableByteSpan key) {
  if (user_entry.size() < kMd5Bytes)
    return false;
  const size_t key_length = Rc4EffectiveKeyLength(params);
  if (key.size() < key_length)
    return false;
  const CPDF_MutableByteSpan file_key = key.first(key_length);
  const bool marker = !params.encrypt_metadata;
  if (ComputeRc4FileKey(params, password, marker, file_key) &&
      UserEntryMatches(params, user_entry, file_key)) {
    return true;
  }
  // Some writers leave the marker out although they clear EncryptMetadata.
  return marker && ComputeRc4FileKey(params, password, false, file_key) &&
         UserEntryMatches(params, user_entry, file_key);
}

bool CheckRc4OwnerPassword(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan user_entry,
                           CPDF_ByteSpan password, CPDF_MutableByteSpan key) {
  Md5Digest digest;
  if (!OwnerRc4Key(params, password, digest))
    return false;
  const CPDF_ByteSpan owner_key(digest.data(), Rc4EffectiveKeyLength(params));
  const size_t size = std::min(params.owner_entry.size(), kPasswordEntryBytes);
  CPDF_PasswordEntry user_password{};
  std::copy_n(params.owner_entry.begin(), size, user_password.begin());
  const CPDF_MutableByteSpan decrypted(user_password.data(), size);
  const bool ok = params.revision < 3 ? CPDF_Rc4::Transform(owner_key, decrypted)
                                      : Rc4Chain(owner_key, decrypted, true);
  // The decrypted entry is the padded user password; checking it whole (padding included) is the
  // same as checking the unpadded password, and never cuts a real final byte that happens to
  // equal the padding.
  return ok && CheckRc4UserPassword(params, user_entry, decrypted, key);
}
