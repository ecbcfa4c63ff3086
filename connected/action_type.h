// The type of an action dictionary: the position of its `S` name in a fixed table of action
// names.
#pragma once

class CPDF_DictObj;

inline constexpr int kActionUnknown = 0;
inline constexpr int kActionJavaScript = 14;

// 1 "GoTo" to 18 "GoTo3DView"; 0 for a missing or unlisted `S`, and for no dictionary.
int ActionType(const CPDF_DictObj* action);
