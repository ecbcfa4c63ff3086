// Hard limits of the streaming filters and the filter chain. The decoders' own output caps are
// the codecs' (pdf/modules/codec_limits.h).
#pragma once

#include <cstdint>

// Streaming filters take raw data in pieces of this size, grow their output buffers by it, and
// pause once a call has produced this much, so that no stream is held whole.
inline constexpr uint32_t kFilterPieceSize = 20480;

// A `Filter` array longer than this is not decoded (the data stay as stored): every streaming
// filter holds buffers of its own, so a flood of names must not become a flood of filters.
inline constexpr int kMaxFilterChainLength = 64;
