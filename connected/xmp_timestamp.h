// The timestamp of a fresh XMP packet: local time with the zone offset in force then.
#pragma once

#include <ctime>

#include "base/byte_string.h"

// "YYYY-MM-DDThh:mm:ss±hh:mm" of `when` in the local zone. The offset is the one in force at
// `when` (daylight saving included), so the text names the right instant. Zero offset is
// written "-00:00".
CQZ_ByteStr XmpTimestamp(std::time_t when);
