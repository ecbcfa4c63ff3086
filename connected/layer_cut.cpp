/*
 * Takes a range of bytes out of a page's decoded content and puts the result back into the
 * document. ReadContentStreams decodes the streams under one byte budget for the page, CutContent
 * edits those buffers and flags the ones it touched, and StoreContentStreams writes back only the
 * flagged ones. A buffer's position in the vector is the only link to its `Contents` entry, so no
 * buffer may be added, dropped or reordered between the steps.
 */
#include "connected/layer_cut.h"

#include <algorithm>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/content_limits.h"
#include "pdf/parser/filters/stream_block_reader.h"

namespace {

// Read as the content parser reads: through the block reader, so that the bytes cut are the
// bytes the parser saw.
// `left` is what the page's content may still hold; false when the data did not end within
// it or ended at the reader's cap.
std::vector<uint8_t> Decoded(const CPDF_StreamObj* stream, uint64_t& left, bool& complete) {
  std::vector<uint8_t> data;
  if (!stream) return data;
  CPDF_StreamBlockReader reader(stream, false);
  std::vector<uint8_t> chunk(kContentChunkBytes);
  for (;;) {
    const uint32_t read = reader.ReadDecoded(chunk.data(), kContentChunkBytes);
    // A chunk that would overrun the budget is dropped whole. `left` belongs to the caller, so
    // each stream starts with what the earlier ones left over.
    if (read > left) {
      complete = false;
      break;
    }
    left -= read;
    data.insert(data.end(), chunk.begin(), chunk.begin() + read);
    if (read < kContentChunkBytes) break;
  }
  // A capped stream can also end in a short read, so the loop's exit alone does not prove that the
  // data is complete.
  if (reader.HitLimit()) complete = false;
  return data;
}

}  // namespace

std::vector<std::vector<uint8_t>> ReadContentStreams(CPDF_DictObj* page, size_t* wholeStreams) {
  std::vector<std::vector<uint8_t>> streams;
  uint64_t left = kMaxPageContentBytes;
  bool whole = true;
  size_t wholeCount = 0;
  CPDF_Obj* contents = FindTarget(page, "Contents");
  if (const CPDF_StreamObj* stream = AsStream(contents)) {
    streams.push_back(Decoded(stream, left, whole));
    if (whole) wholeCount = 1;
  } else if (const CPDF_ArrayObj* array = AsArray(contents)) {
    for (int i = 0; i < Count(array) && whole; ++i) {
      // An entry that is not a stream still adds an empty buffer and counts as whole, which keeps
      // indexes aligned. If the second of three streams is cut short, two buffers come back but
      // the count is 1.
      streams.push_back(Decoded(StreamAt(array, i), left, whole));
      if (whole) ++wholeCount;
    }
  }
  if (wholeStreams) *wholeStreams = wholeCount;
  return streams;
}

std::vector<bool> CutContent(std::vector<std::vector<uint8_t>>& streams, CPDF_ContentPlace begin,
                             CPDF_ContentPlace end) {
  std::vector<bool> changed(streams.size(), false);
  if (begin.stream >= streams.size() || end.stream >= streams.size()) return changed;
  if (end.stream < begin.stream || (end.stream == begin.stream && end.offset <= begin.offset))
    return changed;
  for (size_t s = begin.stream; s <= end.stream; ++s) {
    std::vector<uint8_t>& data = streams[s];
    // With sizes 10, 8 and 6, a cut from stream 0 offset 5 to stream 2 offset 3 leaves 5 bytes and
    // a line break, a lone line break, and a line break and 3 bytes.
    const size_t from = s == begin.stream ? std::min(begin.offset, data.size()) : 0;
    const size_t to = s == end.stream ? std::min(end.offset, data.size()) : data.size();
    if (from >= to) continue;
    data.erase(data.begin() + static_cast<std::ptrdiff_t>(from),
               data.begin() + static_cast<std::ptrdiff_t>(to));
    data.insert(data.begin() + static_cast<std::ptrdiff_t>(from), '\n');
    changed[s] = true;
  }
  return changed;
}

bool StoreContentStreams(CPDF_Doc& doc, CPDF_DictObj* page,
                         const std::vector<std::vector<uint8_t>>& streams,
                         const std::vector<bool>& changed,
                         const std::vector<uint32_t>& sharedContent) {
  CPDF_Obj* contents = FindTarget(page, "Contents");
  CPDF_ArrayObj* array = AsArray(contents);
  bool stored = true;
  for (size_t s = 0; s < streams.size() && s < changed.size(); ++s) {
    if (!changed[s]) continue;
    const int index = static_cast<int>(s);
    CPDF_StreamObj* stream = array ? StreamAt(array, index) : AsStream(contents);
    if (!stream) continue;
    const std::vector<uint8_t>& data = streams[s];
    if (stream->IsIndirect() &&
        !std::binary_search(sharedContent.begin(), sharedContent.end(), stream->ObjNum())) {
      // The call stands before `&& stored` so that an earlier failure does not skip this stream.
      stored = stream->ReplaceData(data.data(), data.size(), false) && stored;
      continue;
    }
    CPDF_Owned<CPDF_StreamObj> fresh = CPDF_StreamObj::NewInMemory(nullptr, 0, nullptr);
    if (!fresh || !fresh->ResetMemoryData(data.data(), data.size()) ||
        doc.Table().AddObject(fresh.get()) == 0) {
      stored = false;
      continue;
    }
    // Ownership is given up only once the table has accepted the object; on the failure path
    // above, `fresh` still frees it.
    CPDF_StreamObj* added = fresh.release();
    if (array)
      stored = array->Replace(index, added, &doc.Table()) && stored;
    else
      stored = page->PutRef("Contents", &doc.Table(), added->ObjNum()) && stored;
  }
  return stored;
}
