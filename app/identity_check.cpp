#include "app/identity_check.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_progress.h"
#include "app/convert_result.h"
#include "app/json_text.h"
#include "app/path_tests.h"
#include "app/source_document.h"
#include "base/utf8.h"
#include "base/wide_string.h"
#include "connected/connected_info.h"
#include "connected/identity_places.h"
#include "pdf/parser/parser.h"

namespace {

// One place as the JSON line names it and as the text line names it.
struct PlaceName {
  bool IdentityPlaces::*found;
  std::string_view json;
  std::string_view text;
};
constexpr PlaceName kPlaceNames[] = {
    {&IdentityPlaces::encryptionDict, "encrypt", "encryption dictionary"},
    {&IdentityPlaces::catalog, "catalog", "catalog"},
    {&IdentityPlaces::xmp, "xmp", "XMP"},
    {&IdentityPlaces::script, "script", "tracking script"},
};

// A place found, as both lines name it.
struct FoundPlace {
  std::string_view json;
  std::string text;
};

std::u16string FromUtf8(const CQZ_ByteStr& bytes) {
  const CQZ_WideStr wide = CQZ_WideStr::FromUTF8(bytes);
  return std::u16string(wide.AsView().AsStringView());
}

// The places of the identity, or the result that refuses the file before its identity can be
// examined (the conversion's own refusals, in its order).
struct CheckOutcome {
  std::optional<ConvertResult> refused;
  IdentityPlaces places;
};

CheckOutcome CheckFile(std::u16string_view path) {
  if (!PathExists(path)) return {kSourceMissing, {}};
  CPDF_Parser parser;
  const ParserCloser closer(parser);
  if (const auto refused = OpenSourceDocument(parser, path)) return {*refused, {}};
  const CPDF_ConnectedInfo info(parser.Document());
  return {std::nullopt, FindIdentityPlaces(info)};
}

std::u16string MessageText(ConvertResult result) {
  const auto message = MessageForResult(result);
  return message ? std::u16string(message->text) : std::u16string();
}

// The places where the identity was found, in the order both lines list them.
std::vector<FoundPlace> FoundPlaces(const IdentityPlaces& places) {
  std::vector<FoundPlace> found;
  for (const PlaceName& place : kPlaceNames) {
    if (places.*place.found) found.push_back({place.json, std::string(place.text)});
  }
  if (places.navigationPage > 0) {
    found.push_back(
        {"navigation", "navigation layer on page " + std::to_string(places.navigationPage)});
  }
  return found;
}

std::string JsonLine(const std::string& file, const CheckOutcome& outcome) {
  std::string line = "{\"file\":" + JsonString(QZ_NativeToWide(file));
  if (outcome.refused) {
    return line + "," + JsonResultFields(*outcome.refused) + "}";
  }
  const IdentityPlaces& places = outcome.places;
  line += places.connected ? ",\"orbilink\":true" : ",\"orbilink\":false";
  line += ",\"places\":[";
  const std::vector<FoundPlace> found = FoundPlaces(places);
  for (size_t i = 0; i < found.size(); ++i) {
    if (i > 0) line += ',';
    line += '"';
    line += found[i].json;
    line += '"';
  }
  line += ']';
  if (places.navigationPage > 0) {
    line += ",\"navigationPage\":" + std::to_string(places.navigationPage);
  }
  if (!places.docId.IsEmpty()) line += ",\"docId\":" + JsonString(FromUtf8(places.docId));
  return line + "}";
}

std::string TextLine(const std::string& file, const CheckOutcome& outcome) {
  std::string line = file + ": ";
  if (outcome.refused) return line + QZ_WideToNative(MessageText(*outcome.refused));
  const IdentityPlaces& places = outcome.places;
  if (!places.connected) return line + "not an Orbilink document";
  line += "Orbilink document (";
  const std::vector<FoundPlace> found = FoundPlaces(places);
  for (size_t i = 0; i < found.size(); ++i) {
    if (i > 0) line += ", ";
    line += found[i].text;
  }
  line += ')';
  if (!places.docId.IsEmpty()) line += " cDocID " + QZ_WideToNative(FromUtf8(places.docId));
  return line;
}

}  // namespace

int RunIdentityCheck(const std::vector<std::string>& files, bool json, std::ostream& output,
                     std::ostream& progress, bool terminal) {
  CBatchProgress shown(progress, terminal, files.size());
  CBatchTally tally;
  bool allRead = true;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    shown.Show(i, file);
    const CheckOutcome outcome = CheckFile(QZ_NativeToWide(file));
    shown.Clear();
    allRead = allRead && !outcome.refused;
    if (outcome.refused) {
      tally.Add(*outcome.refused);
    } else {
      tally.AddChecked(outcome.places.connected);
    }
    output << (json ? JsonLine(file, outcome) : TextLine(file, outcome)) << '\n';
    output.flush();
  }
  progress << tally.CheckSummary() << '\n';
  return allRead ? kExitAllRead : kExitSomeUnread;
}
