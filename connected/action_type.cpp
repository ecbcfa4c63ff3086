/*
 * Maps the `S` name of an action dictionary to a small integer by a linear search of a constant
 * table, where the position found is the answer.
 */
#include "connected/action_type.h"

#include <array>
#include <string_view>

#include "base/byte_view.h"
#include "pdf/objects/dict_object.h"

namespace {

constexpr std::array<std::string_view, 19> kActionNames = {
    "Unknown",    "GoTo",        "GoToR",     "GoToE", "Launch",     "Thread",    "URI",
    "Sound",      "Movie",       "Hide",      "Named", "SubmitForm", "ResetForm", "ImportData",
    "JavaScript", "SetOCGState", "Rendition", "Trans", "GoTo3DView",
};
// Ties the header's constant to the table: an entry inserted ahead of "JavaScript" would move it
// from position 14 and stop the build.
static_assert(kActionNames[kActionJavaScript] == "JavaScript");

}  // namespace

int ActionType(const CPDF_DictObj* action) {
  const CQZ_ByteView name = TextViewAt(action, "S");
  // "Unknown" itself names no action.
  for (size_t i = 1; i < kActionNames.size(); ++i) {
    if (name == CQZ_ByteView(kActionNames[i])) return static_cast<int>(i);
  }
  return kActionUnknown;
}
