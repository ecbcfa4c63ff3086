#include "connected/xmp_timestamp.h"

#include <cstdlib>

CQZ_ByteStr XmpTimestamp(std::time_t when) {
  std::tm local = {};
  if (!localtime_r(&when, &local)) return CQZ_ByteStr();
  // The offset that belongs to these clock fields, daylight saving included; the zone's
  // standard offset would name another instant for half of the year.
  const long offsetMinutes = local.tm_gmtoff / 60;
  const long hours = offsetMinutes / 60;
  // An offset east of UTC is positive even below one hour (+00:30); zero stays "-00:00".
  const char sign = offsetMinutes > 0 ? '+' : '-';
  return CQZ_ByteStr::Formatted("%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour, local.tm_min, local.tm_sec, sign, std::labs(hours),
                                std::labs(offsetMinutes) % 60);
}
