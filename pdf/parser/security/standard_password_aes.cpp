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

// The revision 6 hash chain (SHA-256/384/512 over AES-128-CBC output).
bool HardenedHash(CPDF_ByteSpan password, CPDF_ByteSpan salt, CPDF_ByteSpan user_entry,
                  CPDF_MutableByteSpan hash) {
  std::array<uint8_t, 64> k{};
  size_t k_size = kHashBytes;
  {
    CPDF_Digest sha(CPDF_HashKind::kSha256);
    sha.Update(password);
    sha.Update(salt);
    sha.Update(user_entry);
    if (!sha.Finish(k))
      return false;
  }
  std::vector<uint8_t> k1;
  std::vector<uint8_t> e;
  for (int round = 1;; ++round) {
    const size_t block_size = password.size() + k_size + user_entry.size();
    k1.resize(block_size * kRoundRepeats);
    for (int repeat = 0; repeat < kRoundRepeats; ++repeat) {
      auto out = k1.begin() + static_cast<std::ptrdiff_t>(block_size * repeat);
      out = std::copy(password.begin(), password.end(), out);
      out = std::copy_n(k.begin(), k_size, out);
      std::copy(user_entry.begin(), user_entry.end(), out);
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
    k_size = CPDF_Digest::SizeOf(next);
    if (!CPDF_Digest::Compute(next, e, k))
      return false;
    if (round >= kMinHashRounds && e.back() <= round - 32)
      break;
  }
  std::copy_n(k.begin(), kHashBytes, hash.begin());
  return true;
}

bool HashWholePassword(int revision, CPDF_ByteSpan password, CPDF_ByteSpan salt,
                       CPDF_ByteSpan user_entry, CPDF_MutableByteSpan hash) {
  if (hash.size() < kHashBytes)
    return false;
  if (revision >= 6)
    return HardenedHash(password, salt, user_entry, hash);
  CPDF_Digest sha(CPDF_HashKind::kSha256);
  sha.Update(password);
  sha.Update(salt);
  sha.Update(user_entry);
  return sha.Finish(hash);
}

bool CheckWholePassword(int revision, CPDF_ByteSpan password, CPDF_ByteSpan entry,
                        CPDF_ByteSpan udata, CPDF_ByteSpan key_entry,
                        CPDF_AesFileKey& file_key) {
  std::array<uint8_t, kHashBytes> hash;
  if (!HashWholePassword(revision, password, entry.subspan(kValidationSaltOffset, kSaltBytes),
                         udata, hash) ||
      !std::equal(hash.begin(), hash.end(), entry.begin())) {
    return false;
  }
  if (!HashWholePassword(revision, password, entry.subspan(kKeySaltOffset, kSaltBytes), udata,
                         hash)) {
    return false;
  }
  return CPDF_AesCbc::Transform(false, hash, kZeroIv, key_entry.first(kAesKeyEntryBytes),
                                file_key);
}

}  // namespace

bool ComputeAesPasswordHash(int revision, CPDF_ByteSpan password, CPDF_ByteSpan salt,
                            CPDF_ByteSpan user_entry, CPDF_MutableByteSpan hash) {
  return HashWholePassword(revision, CutPassword(password), salt, user_entry, hash);
}

bool CheckAesPassword(int revision, bool as_owner, CPDF_ByteSpan password,
                      CPDF_ByteSpan owner_entry, CPDF_ByteSpan user_entry,
                      CPDF_ByteSpan key_entry, CPDF_AesFileKey& file_key) {
  if (owner_entry.size() < kAesPasswordEntryBytes || user_entry.size() < kAesPasswordEntryBytes ||
      key_entry.size() < kAesKeyEntryBytes) {
    return false;
  }
  const CPDF_ByteSpan entry = as_owner ? owner_entry : user_entry;
  const CPDF_ByteSpan udata =
      as_owner ? user_entry.first(kAesPasswordEntryBytes) : CPDF_ByteSpan();
  if (CheckWholePassword(revision, CutPassword(password), entry, udata, key_entry, file_key))
    return true;
  // Some writers hash long passwords uncut; accept those files too.
  return password.size() > kAesPasswordMaxBytes &&
         CheckWholePassword(revision, password, entry, udata, key_entry, file_key);
}

bool CheckAesPerms(const CPDF_AesFileKey& file_key, CPDF_ByteSpan perms, int32_t permissions,
                   bool check_metadata, bool encrypt_metadata) {
  if (perms.size() < kPermsBytes)
    return false;
  CPDF_PermsEntry plain;
  if (!CPDF_AesCbc::Transform(false, file_key, kZeroIv, perms.first(kPermsBytes), plain))
    return false;
  if (plain[kPermsMarkerOffset] != 'a' || plain[kPermsMarkerOffset + 1] != 'd' ||
      plain[kPermsMarkerOffset + 2] != 'b') {
    return false;
  }
  const uint32_t stored = static_cast<uint32_t>(plain[0]) | static_cast<uint32_t>(plain[1]) << 8 |
                          static_cast<uint32_t>(plain[2]) << 16 |
                          static_cast<uint32_t>(plain[3]) << 24;
  if (stored != static_cast<uint32_t>(permissions))
    return false;
  if (check_metadata) {
    const uint8_t flag = plain[kPermsMetadataOffset];
    if ((flag == 'T' && !encrypt_metadata) || (flag == 'F' && encrypt_metadata))
      return false;
  }
  return true;
}

bool CreateAesUserEntries(int revision, CPDF_ByteSpan password, const CPDF_AesFileKey& file_key,
                          CPDF_AesPasswordEntry& user_entry, CPDF_AesKeyEntry& user_key_entry) {
  if (!CPDF_FillRandom({user_entry.data() + kValidationSaltOffset, 2 * kSaltBytes}))
    return false;
  std::array<uint8_t, kHashBytes> hash;
  if (!ComputeAesPasswordHash(revision, password, {user_entry.data() + kKeySaltOffset, kSaltBytes},
                              {}, hash) ||
      !CPDF_AesCbc::Transform(true, hash, kZeroIv, file_key, user_key_entry)) {
    return false;
  }
  return ComputeAesPasswordHash(revision, password,
                                {user_entry.data() + kValidationSaltOffset, kSaltBytes}, {},
                                {user_entry.data(), kHashBytes});
}

bool CreateAesOwnerEntries(int revision, CPDF_ByteSpan password, const CPDF_AesFileKey& file_key,
                           const CPDF_AesPasswordEntry& user_entry,
                           CPDF_AesPasswordEntry& owner_entry, CPDF_AesKeyEntry& owner_key_entry) {
  if (!CPDF_FillRandom({owner_entry.data() + kValidationSaltOffset, 2 * kSaltBytes}))
    return false;
  std::array<uint8_t, kHashBytes> hash;
  if (!ComputeAesPasswordHash(revision, password,
                              {owner_entry.data() + kKeySaltOffset, kSaltBytes}, user_entry,
                              hash) ||
      !CPDF_AesCbc::Transform(true, hash, kZeroIv, file_key, owner_key_entry)) {
    return false;
  }
  return ComputeAesPasswordHash(revision, password,
                                {owner_entry.data() + kValidationSaltOffset, kSaltBytes},
                                user_entry, {owner_entry.data(), kHashBytes});
}

bool CreateAesPerms(const CPDF_AesFileKey& file_key, int32_t permissions, bool encrypt_metadata,
                    CPDF_PermsEntry& perms) {
  CPDF_PermsEntry plain;
  const uint32_t p = static_cast<uint32_t>(permissions);
  for (size_t i = 0; i < 4; ++i) {
    plain[i] = static_cast<uint8_t>(p >> (8 * i));
    plain[4 + i] = 0xFF;
  }
  plain[kPermsMetadataOffset] = encrypt_metadata ? 'T' : 'F';
  plain[kPermsMarkerOffset] = 'a';
  plain[kPermsMarkerOffset + 1] = 'd';
  plain[kPermsMarkerOffset + 2] = 'b';
  return CPDF_FillRandom({plain.data() + 12, 4}) &&
         CPDF_AesCbc::Transform(true, file_key, kZeroIv, plain, perms);
}
