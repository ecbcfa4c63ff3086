// Hard limits of the connected-document code.
#pragma once

#include <cstdint>

// A Metadata stream larger than this, stored or decoded, is not read as an XMP packet: it
// counts as unreadable. Real packets, thumbnails included, stay far below.
inline constexpr uint64_t kMaxMetadataPacketBytes = 16 * 1024 * 1024;

// Actions visited when the open-action chain is searched for a tracking script (each action
// once, through `Next` dictionaries and arrays). Real chains hold a handful.
inline constexpr int kMaxOpenActionChainActions = 1024;
