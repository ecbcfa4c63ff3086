#pragma once

// Password algorithms of the standard security handler, revisions 5 and 6 (SHA-2 and AES-256).
// Passwords are the raw bytes the caller gives (no Unicode normalisation).

#include <array>
#include <cstddef>
#include <cstdint>

#include "pdf/parser/security/crypto_primitives.h"

inline constexpr size_t kAesFileKeyBytes = 32;
inline constexpr size_t kAesPasswordEntryBytes = 48;  // O and U: hash, validation salt, key salt
inline constexpr size_t kAesKeyEntryBytes = 32;       // OE and UE
inline constexpr size_t kPermsBytes = 16;
inline constexpr size_t kAesPasswordMaxBytes = 127;   // longer passwords are cut

using CPDF_AesFileKey = std::array<uint8_t, kAesFileKeyBytes>;
using CPDF_AesPasswordEntry = std::array<uint8_t, kAesPasswordEntryBytes>;
using CPDF_AesKeyEntry = std::array<uint8_t, kAesKeyEntryBytes>;
using CPDF_PermsEntry = std::array<uint8_t, kPermsBytes>;

// The password hash: SHA-256 for revision 5, the SHA-256/384/512 and AES-128 chain for
// revision 6. `userEntry` is empty for user checks and the 48 bytes of U for owner checks.
bool ComputeAesPasswordHash(int revision, CPDF_ByteSpan password, CPDF_ByteSpan salt,
                            CPDF_ByteSpan userEntry, CPDF_MutableByteSpan hash);

// Checks a password as owner (`asOwner`, against O with OE) or as user (against U with UE) and
// writes the decrypted file key on success. O and U need 48 bytes, OE and UE 32.
bool CheckAesPassword(int revision, bool asOwner, CPDF_ByteSpan password,
                      CPDF_ByteSpan ownerEntry, CPDF_ByteSpan userEntry,
                      CPDF_ByteSpan keyEntry, CPDF_AesFileKey& fileKey);

// Validates Perms with the file key: "adb" at bytes 9-11, bytes 0-3 equal to P and, when
// `checkMetadata` is set, byte 8 ('T' or 'F') consistent with `encryptMetadata`.
bool CheckAesPerms(const CPDF_AesFileKey& fileKey, CPDF_ByteSpan perms, int32_t permissions,
                   bool checkMetadata, bool encryptMetadata);

// Writes U and UE for a password and file key with fresh random salts.
bool CreateAesUserEntries(int revision, CPDF_ByteSpan password, const CPDF_AesFileKey& fileKey,
                          CPDF_AesPasswordEntry& userEntry, CPDF_AesKeyEntry& userKeyEntry);

// Writes O and OE for an owner password, file key and the U written for that key.
bool CreateAesOwnerEntries(int revision, CPDF_ByteSpan password, const CPDF_AesFileKey& fileKey,
                           const CPDF_AesPasswordEntry& userEntry,
                           CPDF_AesPasswordEntry& ownerEntry, CPDF_AesKeyEntry& ownerKeyEntry);

// Writes Perms: P low byte first, four 0xFF bytes, 'T' or 'F', "adb", four random bytes.
bool CreateAesPerms(const CPDF_AesFileKey& fileKey, int32_t permissions, bool encryptMetadata,
                    CPDF_PermsEntry& perms);
