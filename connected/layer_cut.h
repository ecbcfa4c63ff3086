// The navigation layer cut out of a page's source content streams at the token level, for a
// page whose regenerated content could not be trusted: everything else keeps its bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "connected/layer_content_scan.h"

class CPDF_Doc;
class CPDF_DictObj;

// The decoded data of each entry of the page's own `Contents` (a stream or an array of them),
// empty for an entry that is not a stream. `wholeStreams` receives how many streams, from the
// first, were read in full: a stream whose data ended at the reader's decoding cap or at the
// page's content limit is not the whole stream, must not be stored back, and leaves the
// tokens of the streams after it unknown, so reading ends there.
std::vector<std::vector<uint8_t>> ReadContentStreams(CPDF_DictObj* page, size_t* wholeStreams);

// Removes the bytes from `begin` up to `end` (a later place): the tail of the first stream,
// every stream between, the head of the last. A line break takes the place of the cut bytes,
// so that the tokens on either side stay apart. Answers which streams changed.
std::vector<bool> CutContent(std::vector<std::vector<uint8_t>>& streams, CPDF_ContentPlace begin,
                             CPDF_ContentPlace end);

// Stores the changed streams as the page's content, uncompressed: in place when no other page
// uses the stream (`sharedContent`, ascending, lists those that one does), otherwise as a new
// stream that takes its place in the page's `Contents`. False when a stream could not be
// stored.
bool StoreContentStreams(CPDF_Doc& doc, CPDF_DictObj* page,
                         const std::vector<std::vector<uint8_t>>& streams,
                         const std::vector<bool>& changed,
                         const std::vector<uint32_t>& sharedContent);
