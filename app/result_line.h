#ifndef APP_RESULT_LINE_H_
#define APP_RESULT_LINE_H_

#include <string>
#include <string_view>

#include "app/conversion.h"

// The version of the JSON lines' fields; raised only when a field changes meaning or goes.
inline constexpr int kJsonSchema = 1;

// One conversion as the command line reports it. The target counts only when it was
// written.
struct ReportedConversion {
  std::u16string_view source;
  std::u16string_view target;
  const ConversionOutcome& outcome;
};

// {"schema":1,"source":...,"target":...,"code":N,"name":"kName","message":"...",
// "detail":"...","removed":[...],"navigationPage":N}, without the line end. "target" only
// for a written file, "navigationPage" only when the navigation layer was removed.
std::string ConversionJsonLine(const ReportedConversion& conversion);

// "SOURCE -> TARGET: converted", with `verbose` followed by "; removed catalog, XMP, ...";
// for a file not converted "SOURCE: DETAIL (kName)".
std::string ConversionTextLine(const ReportedConversion& conversion, bool verbose);

#endif  // APP_RESULT_LINE_H_
