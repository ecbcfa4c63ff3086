#include "app/result_line.h"

#include "app/json_text.h"
#include "app/place_names.h"
#include "base/utf8.h"

std::string ConversionJsonLine(const ReportedConversion& conversion) {
  const ConversionOutcome& outcome = conversion.outcome;
  std::string line = "{\"schema\":";
  line.append(std::to_string(kJsonSchema)).append(",\"source\":");
  line.append(JsonString(conversion.source));
  if (outcome.result == kConverted) {
    line.append(",\"target\":").append(JsonString(conversion.target));
  }
  line.append(",").append(JsonResultFields(outcome.result));
  line.append(",\"detail\":").append(JsonString(QZ_NativeToWide(outcome.detail)));
  line.append(",\"removed\":").append(JsonPlaceArray(NamePlaces(outcome.removed)));
  if (outcome.removed.navigationPage > 0) {
    line.append(",\"navigationPage\":").append(std::to_string(outcome.removed.navigationPage));
  }
  return line.append("}");
}

std::string ConversionTextLine(const ReportedConversion& conversion, bool verbose) {
  const ConversionOutcome& outcome = conversion.outcome;
  std::string line = QZ_WideToNative(conversion.source);
  if (outcome.result != kConverted) {
    line.append(": ").append(outcome.detail).append(" (");
    return line.append(ResultName(outcome.result)).append(")");
  }
  line.append(" -> ").append(QZ_WideToNative(conversion.target)).append(": converted");
  if (!verbose) return line;
  const std::vector<NamedPlace> removed = NamePlaces(outcome.removed);
  for (size_t i = 0; i < removed.size(); ++i) {
    line += i == 0 ? "; removed " : ", ";
    line += removed[i].text;
  }
  return line;
}
