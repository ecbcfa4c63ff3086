// Hard limits of the security handlers. Every bound that a file or the key folder can push
// against lives here.
#pragma once

#include <cstddef>

// Files of the public-key folder: at most this many are looked at, each at most this large.
inline constexpr size_t kMaxKeyFolderFiles = 256;
inline constexpr size_t kMaxKeyFileBytes = 1 << 20;

// Decrypted envelope contents above this size are not a seed and are refused.
inline constexpr size_t kMaxEnvelopeContentBytes = 1 << 16;

// Recipient strings offered to envelope decryption; a file listing more still hashes all of
// them into the file key.
inline constexpr size_t kMaxRecipientsTried = 256;
