#pragma once

// Password algorithms of the standard security handler, revisions 2 to 4 (MD5 and RC4 based).
// Passwords are the raw bytes the caller gives; keys are at most 16 bytes here.

#include <array>
#include <cstddef>
#include <cstdint>

#include "pdf/parser/security/crypto_primitives.h"

inline constexpr size_t kRc4MaxFileKeyBytes = 16;
inline constexpr size_t kPasswordEntryBytes = 32;

using CPDF_PasswordEntry = std::array<uint8_t, kPasswordEntryBytes>;

// The standard 32-byte password padding.
extern const std::array<uint8_t, kPasswordEntryBytes> kPasswordPadding;

// What the revision 2-4 derivations read from the encryption dictionary and trailer.
struct CPDF_Rc4PasswordParams {
  int revision = 2;
  size_t keyLength = 5;         // bytes; capped at kRc4MaxFileKeyBytes
  CPDF_ByteSpan ownerEntry;     // O
  int32_t permissions = -1;     // P
  CPDF_ByteSpan firstId;        // first element of the trailer's ID
  bool encryptMetadata = true;  // EncryptMetadata
};

// The key length the revision 2-4 algorithms actually use.
size_t Rc4EffectiveKeyLength(const CPDF_Rc4PasswordParams& params);

// Computes the file key (Rc4EffectiveKeyLength bytes into `key`) for a user password.
// `metadataMarker` appends the four 0xFF bytes (revision 3 and above).
bool ComputeRc4FileKey(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan password,
                       bool metadataMarker, CPDF_MutableByteSpan key);

// The U entry for a file key: RC4 of the padding (revision 2) or the 16-byte MD5/RC4 chain
// followed by the MD5 of those 16 bytes (revision 3 and above).
bool ComputeRc4UserEntry(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan fileKey,
                         CPDF_PasswordEntry& userEntry);

// The O entry for an owner password; an empty owner password uses the user password.
bool ComputeRc4OwnerEntry(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan ownerPassword,
                          CPDF_ByteSpan userPassword, CPDF_PasswordEntry& ownerEntry);

// Checks a user password against U, first with the EncryptMetadata rule of the file key and
// then without the 0xFF marker; writes the file key on success.
bool CheckRc4UserPassword(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan userEntry,
                          CPDF_ByteSpan password, CPDF_MutableByteSpan key);

// Recovers the padded user password from O with an owner password and checks it as user
// password; writes the file key on success.
bool CheckRc4OwnerPassword(const CPDF_Rc4PasswordParams& params, CPDF_ByteSpan userEntry,
                           CPDF_ByteSpan password, CPDF_MutableByteSpan key);
