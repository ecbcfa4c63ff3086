// Hard limits of the connected-document code.
#pragma once

#include <cstdint>

#include "pdf/modules/codec_limits.h"

// A Metadata stream larger than this, decoded, is not parsed as an XMP packet: it counts as
// unreadable. Packets that carry thumbnails and long edit histories run to tens of megabytes.
// The bound keeps one packet in memory (its bytes, its tree, the text written back) to some
// hundreds of megabytes at worst; the tree is further bounded by the XML parser's node limit,
// which a packet of this size made of small properties stays within.
inline constexpr uint64_t kMaxMetadataPacketBytes = 64 * 1024 * 1024;

// An unreadable Metadata stream is searched for the identity namespace up to this size, the
// reader's own cap on decoded data; one that is larger, or cannot be read at all, may hold
// anything and counts as holding an identity.
inline constexpr uint64_t kMaxMetadataScanBytes = kCodecMaxDecodedSize;

// Actions visited when the open-action chain is searched for a tracking script (each action
// once, through `Next` dictionaries and arrays). Real chains hold a handful.
inline constexpr int kMaxOpenActionChainActions = 1024;
