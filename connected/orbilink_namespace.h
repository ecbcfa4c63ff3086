// The namespace base of the `orbl` XMP schema: the system's one setting. A Description is an
// identity Description when its `xmlns:orbl` value contains this text.
#pragma once

#include "base/wide_view.h"

inline constexpr char16_t kOrbilinkNamespaceBase[] = u"http://ns.orbilink.org/orbl/";

inline CQZ_WideView OrbilinkNamespaceBase() { return CQZ_WideView(kOrbilinkNamespaceBase); }
