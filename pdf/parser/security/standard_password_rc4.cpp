/*
 * Derives the RC4 file key of revision 2 to 4 documents from a password and computes or checks the
 * O and U entries. The key is an MD5 over the padded password, O, P and the file ID, so O has to
 * be final before the key, and the key before U. A user password is checked by recomputing U from
 * the key it yields. An owner password first decrypts O into the padded user password, which then
 * takes the same user check. From revision 3 on, extra MD5 rounds and RC4 passes are added.
 */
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
  // "abcde" becomes its 5 bytes plus the first 27 of the padding; an empty password becomes the
  // whole padding, and anything past 32 bytes is dropped.
  CPDF_PasswordEntry padded;
  const size_t used = std::min(password.size(), kPasswordEntryBytes);
  std::copy_n(password.begin(), used, padded.begin());
  std::copy_n(kPasswordPadding.begin(), kPasswordEntryBytes - used, padded.begin() + used);
  return padded;
}

// RC4 with `key` and then with key XOR 1 .. 19 (revision 3 and above), or the reverse order.
bool Rc4Chain(CPDF_ByteSpan key, CPDF_MutableByteSpan data, bool descending) {
  // Holds 16 bytes, so `key` must not be longer; callers pass an effective key length or check the
  // size first.
  std::array<uint8_t, kRc4MaxFileKeyBytes> roundKey{};
  for (int pass = 0; pass <= kRc4ExtraPasses; ++pass) {
    // Pass 0 of the ascending order uses the key unchanged (XOR 0), making 20 passes in all.
    // Descending runs from 19 to 0 to undo them; RC4 is its own inverse, so the same transform
    // decrypts.
    const int x = descending ? kRc4ExtraPasses - pass : pass;
    for (size_t i = 0; i < key.size(); ++i)
      roundKey[i] = static_cast<uint8_t>(key[i] ^ x);
    if (!CPDF_Rc4::Transform({roundKey.data(), key.size()}, data))
      return false;
  }
  return true;
}

// The RC4 key derived from an owner password (first step of the owner algorithms).
bool OwnerRc4Key(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan ownerPassword,
                 Md5Digest& digest) {
  const CPDF_PasswordEntry padded = PadPassword(ownerPassword);
  if (!CPDF_Digest::Compute(CPDF_HashKind::kMd5, padded, digest))
    return false;
  if (params.revision >= 3) {
    // Each round rehashes all 16 digest bytes, whereas ComputeRc4FileKey rehashes only the first
    // keyLength bytes. The two loops are not interchangeable for shorter keys.
    for (int round = 0; round < kKeyRehashRounds; ++round) {
      if (!CPDF_Digest::Compute(CPDF_HashKind::kMd5, digest, digest))
        return false;
    }
  }
  return true;
}

bool UserEntryMatches(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan userEntry,
                      CPDF_ByteSpan fileKey) {
  CPDF_PasswordEntry computed;
  if (!ComputeRc4UserEntry(params, fileKey, computed))
    return false;
  // Compares 16 bytes, the minimum CheckRc4UserPassword demands of U. From revision 3 on they hold
  // the whole RC4 chain result, and the rest is merely derived from them.
  return std::equal(computed.begin(), computed.begin() + kMd5Bytes, userEntry.begin());
}

}  // namespace

size_t Rc4EffectiveKeyLength(const CPDF_Rc4PasswordParams& params) {
  return std::min(params.keyLength, kRc4MaxFileKeyBytes);
}

bool ComputeRc4FileKey(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan password,
                       bool metadataMarker, CPDF_MutableByteSpan key) {
  // An MD5 digest has 16 bytes, so the cap also keeps the copy at the end within it: a keyLength
  // of 32 yields a 16-byte key.
  const size_t keyLength = Rc4EffectiveKeyLength(params);
  if (key.size() < keyLength)
    return false;
  const CPDF_PasswordEntry padded = PadPassword(password);
  const uint32_t p = static_cast<uint32_t>(params.permissions);
  const uint8_t pBytes[4] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                              static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)};
  static constexpr uint8_t kMarker[4] = {0xFF, 0xFF, 0xFF, 0xFF};

  CPDF_Digest md5(CPDF_HashKind::kMd5);
  // The digest depends on this order, and P goes in low byte first whatever the host's byte order.
  // O is hashed at its full given length.
  md5.Update(padded);
  md5.Update(params.ownerEntry);
  md5.Update(pBytes);
  md5.Update(params.firstId);
  if (params.revision >= 3 && metadataMarker)
    md5.Update(kMarker);
  Md5Digest digest;
  if (!md5.Finish(digest))
    return false;
  if (params.revision >= 3) {
    for (int round = 0; round < kKeyRehashRounds; ++round) {
      // With a 5-byte key only digest bytes 0-4 feed the next round, although each round writes
      // all 16.
      if (!CPDF_Digest::Compute(CPDF_HashKind::kMd5, {digest.data(), keyLength}, digest))
        return false;
    }
  }
  std::copy_n(digest.begin(), keyLength, key.begin());
  return true;
}

bool ComputeRc4UserEntry(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan fileKey,
                         CPDF_PasswordEntry& userEntry) {
  if (fileKey.size() > kRc4MaxFileKeyBytes)
    return false;
  if (params.revision < 3) {
    userEntry = kPasswordPadding;
    return CPDF_Rc4::Transform(fileKey, userEntry);
  }
  CPDF_Digest md5(CPDF_HashKind::kMd5);
  md5.Update(kPasswordPadding);
  md5.Update(params.firstId);
  Md5Digest digest;
  // The password enters only through the file key; the hashed data is the fixed padding and the
  // file ID.
  if (!md5.Finish(digest) || !Rc4Chain(fileKey, digest, false))
    return false;
  std::copy(digest.begin(), digest.end(), userEntry.begin());
  return CPDF_Digest::Compute(CPDF_HashKind::kMd5, digest,
                              {userEntry.data() + kMd5Bytes, kMd5Bytes});
}

bool ComputeRc4OwnerEntry(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan ownerPassword,
                          CPDF_ByteSpan userPassword, CPDF_PasswordEntry& ownerEntry) {
  Md5Digest digest;
  // The owner password only produces the RC4 key; what gets encrypted into O is the padded user
  // password.
  if (!OwnerRc4Key(params, ownerPassword.empty() ? userPassword : ownerPassword, digest))
    return false;
  const CPDF_ByteSpan key(digest.data(), Rc4EffectiveKeyLength(params));
  ownerEntry = PadPassword(userPassword);
  if (params.revision < 3)
    return CPDF_Rc4::Transform(key, ownerEntry);
  return Rc4Chain(key, ownerEntry, false);
}

// Needs only the first 16 bytes of U. `key` is used as working space and is overwritten by failed
// attempts too, so its content counts only when the result is true.
bool CheckRc4UserPassword(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan userEntry,
                          CPDF_ByteSpan password, CPDF_MutableByteSpan key) {
  if (userEntry.size() < kMd5Bytes)
    return false;
  const size_t keyLength = Rc4EffectiveKeyLength(params);
  if (key.size() < keyLength)
    return false;
  const CPDF_MutableByteSpan fileKey = key.first(keyLength);
  const bool marker = !params.encryptMetadata;
  if (ComputeRc4FileKey(params, password, marker, fileKey) &&
      UserEntryMatches(params, userEntry, fileKey)) {
    return true;
  }
  // Some writers leave the marker out although they clear EncryptMetadata.
  return marker && ComputeRc4FileKey(params, password, false, fileKey) &&
         UserEntryMatches(params, userEntry, fileKey);
}

bool CheckRc4OwnerPassword(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan userEntry,
                           CPDF_ByteSpan password, CPDF_MutableByteSpan key) {
  Md5Digest digest;
  if (!OwnerRc4Key(params, password, digest))
    return false;
  const CPDF_ByteSpan ownerKey(digest.data(), Rc4EffectiveKeyLength(params));
  // A longer O is cut to 32 bytes. A shorter one is decrypted at its own length, and PadPassword
  // fills up the rest during the user check.
  const size_t size = std::min(params.ownerEntry.size(), kPasswordEntryBytes);
  CPDF_PasswordEntry userPassword{};
  std::copy_n(params.ownerEntry.begin(), size, userPassword.begin());
  const CPDF_MutableByteSpan decrypted(userPassword.data(), size);
  // Must mirror ComputeRc4OwnerEntry: one RC4 pass for revision 2, the chain in reverse order from
  // revision 3 on. A wrong owner password still decrypts to something, so only the user check
  // below can reject it.
  const bool ok = params.revision < 3 ? CPDF_Rc4::Transform(ownerKey, decrypted)
                                      : Rc4Chain(ownerKey, decrypted, true);
  // The decrypted entry is the padded user password; checking it whole (padding included) is the
  // same as checking the unpadded password, and never cuts a real final byte that happens to
  // equal the padding.
  return ok && CheckRc4UserPassword(params, userEntry, decrypted, key);
}
