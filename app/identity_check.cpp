#include "app/identity_check.h"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_progress.h"
#include "app/convert_result.h"
#include "app/json_text.h"
#include "app/place_names.h"
#include "app/source_document.h"
#include "app/source_file.h"
#include "base/utf8.h"
#include "base/wide_string.h"
#include "connected/connected_info.h"
#include "connected/identity_places.h"
#include "pdf/parser/parser.h"

namespace {

std::u16string FromUtf8(const CQZ_ByteStr& bytes) {
  const CQZ_WideStr wide = CQZ_WideStr::FromUTF8(bytes);
  return std::u16string(wide.AsView().AsStringView());
}

// The places of the identity, or the result that refuses the file before its identity can be
// examined (the conversion's own refusals, in its order).
struct CheckOutcome {
  std::optional<SourceRefusal> refused;
  CPDF_IdentityPlaces places;
};

CheckOutcome ReadPlaces(std::u16string_view path) {
  CSourceFile file;
  CPDF_Parser parser;
  const ParserCloser closer(parser);
  if (auto refused = OpenSourceDocument(parser, file, path)) return {std::move(refused), {}};
  const CPDF_ConnectedInfo info(parser.Document());
  return {std::nullopt, FindIdentityPlaces(info)};
}

// A file the check cannot finish, for want of memory or otherwise, is one that was not read.
CheckOutcome CheckFile(std::u16string_view path) {
  try {
    return ReadPlaces(path);
  } catch (const std::bad_alloc&) {
    return {SourceRefusal{kOtherSecurity, "out of memory"}, {}};
  } catch (const std::exception& error) {
    return {SourceRefusal{kOtherSecurity, std::string("unexpected error: ") + error.what()}, {}};
  }
}

std::u16string MessageText(ConvertResult result) {
  const auto message = MessageForResult(result);
  return message ? std::u16string(message->text) : std::u16string();
}

std::string JsonLine(const std::string& file, const CheckOutcome& outcome) {
  std::string line = "{\"schema\":1,\"file\":" + JsonString(QZ_NativeToWide(file));
  if (outcome.refused) {
    return line + "," + JsonResultFields(outcome.refused->result) +
           ",\"detail\":" + JsonString(QZ_NativeToWide(outcome.refused->detail)) + "}";
  }
  const CPDF_IdentityPlaces& places = outcome.places;
  line += places.connected ? ",\"orbilink\":true" : ",\"orbilink\":false";
  line += ",\"places\":" + JsonPlaceArray(NamePlaces(places));
  if (places.navigationPage > 0) {
    line += ",\"navigationPage\":" + std::to_string(places.navigationPage);
  }
  if (!places.docId.IsEmpty()) line += ",\"docId\":" + JsonString(FromUtf8(places.docId));
  return line + "}";
}

std::string TextLine(const std::string& file, const CheckOutcome& outcome) {
  std::string line = file + ": ";
  if (outcome.refused) return line + QZ_WideToNative(MessageText(outcome.refused->result));
  const CPDF_IdentityPlaces& places = outcome.places;
  if (!places.connected) return line + "not an Orbilink document";
  line += "Orbilink document (";
  const std::vector<NamedPlace> found = NamePlaces(places);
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
      tally.Add(outcome.refused->result);
    } else {
      tally.AddChecked(outcome.places.connected);
    }
    output << (json ? JsonLine(file, outcome) : TextLine(file, outcome)) << '\n';
    output.flush();
  }
  progress << tally.CheckSummary() << '\n';
  return allRead ? kExitAllRead : kExitSomeUnread;
}
