#include "pdf/parser/security/standard_password_aes.h"

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kHashBytes = 32;
constexpr size_t kSaltBytes = 8;
constexpr size_t kValidationSaltOffset = 32;
constexpr size_t kKeySaltOffset = 40;
constexpr int kMinHashRounds = 64;
constexpr int kRoundRepeats = 64;
constexpr size_t kPermsMarkerOffset = 9;
constexpr size_t kPermsMetadataOffset = 8;

constexpr std::array<uint8_t, CPDF_AesCbc::kBlockSize> kZeroIv{};

CPDF_ByteSpan CutPassword(CPDF_ByteSpan password) {
  return password.first(std::min(password.size(), kAesPasswordMaxBytes));
}

// SHA-256 of the password, the salt and the user entry: the whole hash before revision 6, the
// chain's first link from it on.
bool SaltedHash(CPDF_ByteSpan password, CPDF_ByteSpan salt, CPDF_ByteSpan userEntry,
                CPDF_MutableByteSpan hash) {
  CPDF_Digest sha(CPDF_HashKind::kSha256);
  sha.Update(password);
  sha.Update(salt);
  sha.Update(userEntry);
  return sha.Finish(hash);
}

// The revision 6 hash chain (SHA-256/384/512 over AES-128-CBC output).
bool HardenedHash(CPDF_ByteSpan password, CPDF_ByteSpan salt, CPDF_ByteSpan userEntry,
                  CPDF_MutableByteSpan hash) {
  std::array<uint8_t, 64> k{};
  size_t kSize = kHashBytes;
  if (!SaltedHash(password, salt, userEntry, k))
    return false;
  std::vector<uint8_t> k1;
  std::vector<uint8_t> e;
  for (int round = 1;; ++round) {
    const size_t blockSize = password.size() + kSize + userEntry.size();
    k1.resize(blockSize * kRoundRepeats);
    for (int repeat = 0; repeat < kRoundRepeats; ++repeat) {
      auto out = k1.begin() + static_cast<std::ptrdiff_t>(blockSize * repeat);
      out = std::copy(password.begin(), password.end(), out);
      out = std::copy_n(k.begin(), kSize, out);
      std::copy(userEntry.begin(), userEntry.end(), out);
    }
    e.resize(k1.size());
    if (!CPDF_AesCbc::Transform(true, {k.data(), 16}, {k.data() + 16, 16}, k1, e))
      return false;
    // The first 16 bytes of E as a big-endian number, modulo 3, pick the next hash; 256 is 1
    // modulo 3, so the byte sum gives the same remainder.
    unsigned sum = 0;
    for (size_t i = 0; i < 16; ++i)
      sum += e[i];
    static constexpr CPDF_HashKind kNext[3] = {CPDF_HashKind::kSha256, CPDF_HashKind::kSha384,
                                               CPDF_HashKind::kSha512};
    const CPDF_HashKind next = kNext[sum % 3];
    kSize = CPDF_Digest::SizeOf(next);
    if (!CPDF_Digest::Compute(next, e, k))
      return false;
    if (round >= kMinHashRounds && e.back() <= round - 32)
      break;
  }
  std::copy_n(k.begin(), kHashBytes, hash.begin());
  return true;
}

bool HashWholePassword(int revision, CPDF_ByteSpan password, CPDF_ByteSpan salt,
                       CPDF_ByteSpan userEntry, CPDF_MutableByteSpan hash) {
  if (hash.size() < kHashBytes)
    return false;
  if (revision >= 6)
    return HardenedHash(password, salt, userEntry, hash);
  return SaltedHash(password, salt, userEntry, hash);
}

// Expects an entry of at least 48 bytes and a key entry of at least 32, which CheckAesPassword has
// verified. `fileKey` is touched only after the password has matched.
bool CheckWholePassword(int revision, CPDF_ByteSpan password, CPDF_ByteSpan entry,
                        CPDF_ByteSpan udata, CPDF_ByteSpan keyEntry,
                        CPDF_AesFileKey& fileKey) {
  std::array<uint8_t, kHashBytes> hash;
  if (!HashWholePassword(revision, password, entry.subspan(kValidationSaltOffset, kSaltBytes),
                         udata, hash) ||
      !std::equal(hash.begin(), hash.end(), entry.begin())) {
    return false;
  }
  // The validation hash is stored readable in the entry and so cannot double as a key. Hashing
  // again with the key salt gives a value that the file does not contain.
  if (!HashWholePassword(revision, password, entry.subspan(kKeySaltOffset, kSaltBytes), udata,
                         hash)) {
    return false;
  }
  return CPDF_AesCbc::Transform(false, hash, kZeroIv, keyEntry.first(kAesKeyEntryBytes),
                                fileKey);
}

}  // namespace

// Cuts to 127 bytes first. Both Create functions hash through here, so the entries they write
// match on the first, cut attempt of CheckAesPassword.
bool ComputeAesPasswordHash(int revision, CPDF_ByteSpan password, CPDF_ByteSpan salt,
                            CPDF_ByteSpan userEntry, CPDF_MutableByteSpan hash) {
  return HashWholePassword(revision, CutPassword(password), salt, userEntry, hash);
}

bool CheckAesPassword(int revision, bool asOwner, CPDF_ByteSpan password,
                      CPDF_ByteSpan ownerEntry, CPDF_ByteSpan userEntry,
                      CPDF_ByteSpan keyEntry, CPDF_AesFileKey& fileKey) {
  // The fixed offsets and first() calls further on rely on these minimums. Longer entries are
  // accepted and their extra bytes ignored.
  if (ownerEntry.size() < kAesPasswordEntryBytes || userEntry.size() < kAesPasswordEntryBytes ||
      keyEntry.size() < kAesKeyEntryBytes) {
    return false;
  }
  const CPDF_ByteSpan entry = asOwner ? ownerEntry : userEntry;
  const CPDF_ByteSpan udata =
      asOwner ? userEntry.first(kAesPasswordEntryBytes) : CPDF_ByteSpan();
  if (CheckWholePassword(revision, CutPassword(password), entry, udata, keyEntry, fileKey))
    return true;
  // Some writers hash long passwords uncut; accept those files too.
  return password.size() > kAesPasswordMaxBytes &&
         CheckWholePassword(revision, password, entry, udata, keyEntry, fileKey);
}

bool CheckAesPerms(const CPDF_AesFileKey& fileKey, CPDF_ByteSpan perms, int32_t permissions,
                   bool checkMetadata, bool encryptMetadata) {
  if (perms.size() < kPermsBytes)
    return false;
  CPDF_PermsEntry plain;
  // Perms is a single 16-byte block, for which CBC with a zero IV gives the same result as ECB.
  if (!CPDF_AesCbc::Transform(false, fileKey, kZeroIv, perms.first(kPermsBytes), plain))
    return false;
  if (plain[kPermsMarkerOffset] != 'a' || plain[kPermsMarkerOffset + 1] != 'd' ||
      plain[kPermsMarkerOffset + 2] != 'b') {
    return false;
  }
  // P is stored low byte first: -4 is 0xFFFFFFFC, so the plain bytes are FC FF FF FF. Comparing as
  // unsigned avoids sign trouble in the shifts.
  const uint32_t stored = static_cast<uint32_t>(plain[0]) | static_cast<uint32_t>(plain[1]) << 8 |
                          static_cast<uint32_t>(plain[2]) << 16 |
                          static_cast<uint32_t>(plain[3]) << 24;
  if (stored != static_cast<uint32_t>(permissions))
    return false;
  if (checkMetadata) {
    const uint8_t flag = plain[kPermsMetadataOffset];
    // Only a clear contradiction fails; a flag byte other than 'T' or 'F' is let through.
    if ((flag == 'T' && !encryptMetadata) || (flag == 'F' && encryptMetadata))
      return false;
  }
  return true;
}

bool CreateAesUserEntries(int revision, CPDF_ByteSpan password, const CPDF_AesFileKey& fileKey,
                          CPDF_AesPasswordEntry& userEntry, CPDF_AesKeyEntry& userKeyEntry) {
  // One call fills both adjacent salts, bytes 32-47. It has to come first because both hashes
  // below read them.
  if (!CPDF_FillRandom({userEntry.data() + kValidationSaltOffset, 2 * kSaltBytes}))
    return false;
  std::array<uint8_t, kHashBytes> hash;
  if (!ComputeAesPasswordHash(revision, password, {userEntry.data() + kKeySaltOffset, kSaltBytes},
                              {}, hash) ||
      !CPDF_AesCbc::Transform(true, hash, kZeroIv, fileKey, userKeyEntry)) {
    return false;
  }
  // The hash goes to bytes 0-31 of the array whose bytes 32-39 it takes as salt; the ranges do not
  // overlap.
  return ComputeAesPasswordHash(revision, password,
                                {userEntry.data() + kValidationSaltOffset, kSaltBytes}, {},
                                {userEntry.data(), kHashBytes});
}

// Same steps as for the user, with all 48 bytes of U in both hashes. Rewriting U later, even for
// the same password, gives it new salts and makes this O and OE useless.
bool CreateAesOwnerEntries(int revision, CPDF_ByteSpan password, const CPDF_AesFileKey& fileKey,
                           const CPDF_AesPasswordEntry& userEntry,
                           CPDF_AesPasswordEntry& ownerEntry, CPDF_AesKeyEntry& ownerKeyEntry) {
  if (!CPDF_FillRandom({ownerEntry.data() + kValidationSaltOffset, 2 * kSaltBytes}))
    return false;
  std::array<uint8_t, kHashBytes> hash;
  if (!ComputeAesPasswordHash(revision, password,
                              {ownerEntry.data() + kKeySaltOffset, kSaltBytes}, userEntry,
                              hash) ||
      !CPDF_AesCbc::Transform(true, hash, kZeroIv, fileKey, ownerKeyEntry)) {
    return false;
  }
  return ComputeAesPasswordHash(revision, password,
                                {ownerEntry.data() + kValidationSaltOffset, kSaltBytes},
                                userEntry, {ownerEntry.data(), kHashBytes});
}

bool CreateAesPerms(const CPDF_AesFileKey& fileKey, int32_t permissions, bool encryptMetadata,
                    CPDF_PermsEntry& perms) {
  CPDF_PermsEntry plain;
  const uint32_t p = static_cast<uint32_t>(permissions);
  // Emits P low byte first, the order in which CheckAesPerms reassembles it, and sets bytes 4-7 to
  // 0xFF.
  for (size_t i = 0; i < 4; ++i) {
    plain[i] = static_cast<uint8_t>(p >> (8 * i));
    plain[4 + i] = 0xFF;
  }
  plain[kPermsMetadataOffset] = encryptMetadata ? 'T' : 'F';
  plain[kPermsMarkerOffset] = 'a';
  plain[kPermsMarkerOffset + 1] = 'd';
  plain[kPermsMarkerOffset + 2] = 'b';
  // Bytes 12-15 complete the block; CheckAesPerms ignores them, so their random value never
  // affects a check.
  return CPDF_FillRandom({plain.data() + 12, 4}) &&
         CPDF_AesCbc::Transform(true, fileKey, kZeroIv, plain, perms);
}
