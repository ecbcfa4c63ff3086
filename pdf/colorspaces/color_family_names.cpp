/*
 * Matches a name, whole and case-sensitive, against fixed spellings; on a mismatch `family` is
 * left unwritten, so callers must test the result first.
 */
#include "pdf/colorspaces/color_family_names.h"

bool PDF_ColorFamilyOfName(CQZ_ByteView name, ColorFamily& family) {
  if (name == "DeviceGray" || name == "G") {
    family = ColorFamily::kDeviceGray;
  } else if (name == "DeviceRGB" || name == "RGB") {
    family = ColorFamily::kDeviceRGB;
  } else if (name == "DeviceCMYK" || name == "CMYK") {
    family = ColorFamily::kDeviceCMYK;
  } else if (name == "Pattern") {
    family = ColorFamily::kPattern;
  } else {
    return false;
  }
  return true;
}
