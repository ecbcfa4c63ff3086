// Recognising the tracking script of an Orbilink document by its content: a JavaScript
// action whose program reads the document and version identifiers from the XMP packet.
#pragma once

#include <cstdint>
#include <unordered_map>

class CPDF_Doc;
class CPDF_DictObj;
class IPDF_StreamDataDecoder;

class CPDF_TrackingScriptTest {
 public:
  // Script streams are decoded through the document's reader.
  explicit CPDF_TrackingScriptTest(CPDF_Doc& doc);

  // A JavaScript action whose `JS` (a string, or a stream's decoded data, read as a PDF text
  // string) contains both "orbl:cDocID" and "orbl:cVersionID".
  bool IsTrackingScript(const CPDF_DictObj* action);

 private:
  const IPDF_StreamDataDecoder* decoder_;
  // Verdicts by script stream number: many actions may share one stream, which is then
  // decoded once.
  std::unordered_map<uint32_t, bool> streamVerdicts_;
};

// Whether the catalog's `OpenAction` chain (the action and, through `Next`, the actions
// that follow it) holds a tracking script anywhere. Each action is visited once, at most
// kMaxOpenActionChainActions of them.
bool HasTrackingScript(CPDF_Doc& doc);
