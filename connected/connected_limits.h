// Hard limits of the connected-document code.
#pragma once

#include <cstdint>

#include "pdf/modules/codec_limits.h"

// A Metadata stream larger than this, stored or decoded, is not read as an XMP packet: it
// counts as unreadable, and as one that may hold an identity, since it cannot be looked at.
// Packets that carry thumbnails and long edit histories run to tens of megabytes; this is the
// reader's own cap on decoded stream data, so nothing the reader can decode is refused. The
// tree built from a packet is bounded by the XML parser's node limit.
inline constexpr uint64_t kMaxMetadataPacketBytes = kCodecMaxDecodedSize;

// Actions visited when the open-action chain is searched for a tracking script (each action
// once, through `Next` dictionaries and arrays). Real chains hold a handful.
inline constexpr int kMaxOpenActionChainActions = 1024;
