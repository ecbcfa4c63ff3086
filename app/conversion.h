#ifndef APP_CONVERSION_H_
#define APP_CONVERSION_H_

#include <functional>
#include <string>
#include <string_view>

#include "app/convert_result.h"
#include "connected/identity_places.h"

// Asked when the target exists; answers true when it may be replaced.
using ReplacePolicy = std::function<bool()>;

struct ConversionOptions {
  // Writes object streams and a cross-reference stream instead of the classic table.
  bool objectStreams = false;
};

// What one conversion came to.
struct ConversionOutcome {
  ConvertResult result = kTargetBusy;
  // The cause in plain words ("needs a password", "no space left on device", ...); empty for
  // kConverted.
  std::string detail;
  // kConverted: the places the identity was removed from (connected is set). Empty otherwise.
  CPDF_IdentityPlaces removed;
};

// The conversion behind the dialog's Convert button and the command line: checks the paths in
// the dialog's order, asks `replace` before an existing target is replaced, opens the source,
// refuses what must not be converted, strips the identity and the navigation layer and writes
// the target. Nothing escapes it: running out of memory is a failed conversion too.
ConversionOutcome ConvertFile(std::u16string_view source, std::u16string_view target,
                              const ReplacePolicy& replace, const ConversionOptions& options = {});

#endif  // APP_CONVERSION_H_
