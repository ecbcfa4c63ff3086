// The `Prev` chain of cross-reference sections, walked from the newest. Linearized files and
// incremental updates mix classic tables, hybrid sections and cross-reference streams in one
// chain, so each section is read as what it is.
#include <unordered_set>

#include "pdf/objects/dict_object.h"
#include "pdf/parser/parser.h"

bool CPDF_Parser::LoadXRefSections(int64_t pos) {
  olderTrailers_.clear();
  std::unordered_set<int64_t> visited;
  bool newestIsStream = false;
  bool streams = false;
  int64_t at = pos;
  for (uint32_t section = 1;; ++section) {
    // A chain that comes back to any section already read is a loop.
    if (at < 0 || !visited.insert(at).second) return false;
    syntax_.SetPosition(at);
    const bool classic = syntax_.NextWord() == CQZ_ByteView("xref");
    int64_t prev = 0;
    if (classic) {
      if (!LoadClassicSection(at, section, &prev)) return false;
    } else {
      const XRefStreamRole role = section == 1 ? XRefStreamRole::kNewest : XRefStreamRole::kOlder;
      if (!LoadXRefStream(at, role, section, &prev)) return false;
      streams = true;
      if (section == 1) newestIsStream = true;
    }
    if (prev == 0) break;
    at = prev;
  }
  if (streams) objectStreams_.Prepare();
  xrefStream_ = newestIsStream;
  return true;
}
