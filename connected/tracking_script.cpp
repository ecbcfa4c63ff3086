/*
 * Decides whether a document's open-action chain holds a JavaScript action whose program mentions
 * both identifiers. HasTrackingScript walks the chain with an explicit stack instead of recursion,
 * asks a CPDF_TrackingScriptTest about each action and stops at the first match. The test object
 * keeps its verdicts between calls, so one instance should serve a whole walk.
 */
#include "connected/tracking_script.h"

#include <unordered_set>
#include <vector>

#include "base/wide_string.h"
#include "connected/action_type.h"
#include "connected/connected_limits.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/stream_object.h"
#include "pdf/objects/text_string.h"

namespace {

// The texts the tracking script searches the XMP packet for.
bool ReadsIdentity(const CQZ_WideStr& program) {
  return program.Find(u"orbl:cDocID") >= 0 && program.Find(u"orbl:cVersionID") >= 0;
}

}  // namespace

CPDF_TrackingScriptTest::CPDF_TrackingScriptTest(CPDF_Doc& doc)
    : decoder_(doc.Table().StreamDecoder()) {}

bool CPDF_TrackingScriptTest::IsTrackingScript(const CPDF_DictObj* action) {
  if (ActionType(action) != kActionJavaScript) return false;
  const CPDF_Obj* program = FindTarget(action, "JS");
  const CPDF_StreamObj* stream = AsStream(program);
  // Only an indirect stream has an object number to file its verdict under; strings and direct
  // streams are decoded on each call.
  if (!stream || !stream->IsIndirect()) return ReadsIdentity(DecodedText(program, decoder_));
  const auto known = streamVerdicts_.find(stream->ObjNum());
  if (known != streamVerdicts_.end()) return known->second;
  const bool verdict = ReadsIdentity(DecodedText(program, decoder_));
  streamVerdicts_.emplace(stream->ObjNum(), verdict);
  return verdict;
}

bool HasTrackingScript(CPDF_Doc& doc) {
  CPDF_TrackingScriptTest test(doc);
  std::vector<const CPDF_Obj*> pending;
  std::unordered_set<uint32_t> visited;
  int examined = 0;
  const auto add = [&](const CPDF_Obj* entry) {
    if (!entry || examined >= kMaxOpenActionChainActions) return;
    ++examined;
    pending.push_back(entry);
  };
  add(Find(doc.Catalog(), "OpenAction"));
  while (!pending.empty()) {
    const CPDF_Obj* target = Follow(pending.back());
    pending.pop_back();
    // Actions are dictionaries; an array destination or anything else ends the chain there.
    const CPDF_DictObj* action = AsDict(target);
    if (!action) continue;
    // A direct dictionary has no number to remember. If indirect array 5 holds a direct action
    // whose `Next` is 5 0 R, only the `examined` bound ends the loop.
    if (action->IsIndirect() && !visited.insert(action->ObjNum()).second) continue;
    if (test.IsTrackingScript(action)) return true;
    const CPDF_Obj* next = FindTarget(action, "Next");
    if (const CPDF_ArrayObj* array = AsArray(next)) {
      // The bound is tested here too, so that a huge array is not run through once nothing more
      // can be added.
      for (int i = 0; i < Count(array) && examined < kMaxOpenActionChainActions; ++i) {
        add(At(array, i));
      }
    } else {
      add(next);
    }
  }
  return false;
}
