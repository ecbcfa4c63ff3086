// Removing the tracking script from the open-action chain, checked in the saved file.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "connected/connected_info.h"
#include "connected/identity_part.h"
#include "connected/identity_places.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_table.h"
#include "tests/connected/connected_test_pdf.h"
#include "tests/pdf/writer/writer_test_support.h"

namespace {

// Mentions both identifier fields; the row whose script mentions only cDocID must be neither
// reported nor removed. The text goes unescaped into a PDF literal string, so its parentheses have
// to stay balanced and it must hold no backslash.
const std::string kTrackingJs =
    "var m = this.metadata; var d = /orbl:cDocID>([^<]*)/.exec(m); "
    "var v = /orbl:cVersionID>([^<]*)/.exec(m); this.submitForm(d + v);";

// Actions carry a `T` entry that names them in the chains below.
std::string Script(const std::string& name, const std::string& rest = "") {
  return "<< /S /JavaScript /JS (" + kTrackingJs + ") /T (" + name + ") " + rest + " >>";
}
std::string GoTo(const std::string& name, const std::string& rest = "") {
  return "<< /S /GoTo /D [3 0 R /Fit] /T (" + name + ") " + rest + " >>";
}

// A stream object body holding `data`.
std::string StreamBody(const std::string& entries, const std::string& data) {
  // Length counts the bytes of `data` as passed, so data must already be encoded to suit any
  // Filter in `entries`.
  std::string body = "<< /Length ";
  body += std::to_string(data.size());
  return body + " " + entries + " >>\nstream\n" + data + "\nendstream";
}

// Writes a UTF-16 big-endian hex string opened by the byte order mark FEFF. The high byte is fixed
// at 00, so only ASCII input comes out right: `v`, code 76 in hex, becomes 0076.
std::string Utf16Hex(const std::string& ascii) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex = "<FEFF";
  for (const char c : ascii) {
    hex += "00";
    hex += kDigits[(c >> 4) & 15];
    hex += kDigits[c & 15];
  }
  return hex + ">";
}

// The chain as names: "a->b" for a single `Next`, "a[b,c]" for an array, "dest" for an array
// destination, "none" without open action, "^a" for an action met again (a loop).
std::string ChainFrom(const CPDF_Obj* stored, std::set<uint32_t>& seen) {
  const CPDF_Obj* target = Follow(stored);
  if (!target) return "none";
  if (KindOf(target) == kPdfArray) return "dest";
  const CPDF_DictObj* action = ToDict(target);
  if (!action) return "?";
  std::string text(TextAt(action, "T").AsView().AsStringView());
  if (action->IsIndirect() && !seen.insert(action->ObjNum()).second) return "^" + text;
  const CPDF_Obj* next = FindTarget(action, "Next");
  if (const CPDF_ArrayObj* array = AsArray(next)) {
    text += "[";
    for (int i = 0; i < Count(array); ++i) {
      if (i > 0) text += ",";
      text += ChainFrom(At(array, i), seen);
    }
    return text + "]";
  }
  return next ? text + "->" + ChainFrom(next, seen) : text;
}

std::string Chain(const CPDF_Obj* stored) {
  std::set<uint32_t> seen;
  return ChainFrom(stored, seen);
}

TEST(TrackingScript, RemovedFromTheOpenActionChain) {
  struct Case {
    const char* name;
    std::string openAction;
    std::vector<std::string> objects;  // numbered from 5
    std::string chain;                 // after saving
    std::vector<int> deleted;
    // --check finds a script before and after the removal.
    bool scriptBefore;
    bool scriptAfter;
  };
  const std::string deflatedJs = Deflate(kTrackingJs);
  const Case cases[] = {
      {"script at the head, indirect Next",
       "5 0 R",
       {Script("s", "/Next 6 0 R"), GoTo("g")},
       "g",
       {5},
       true,
       false},
      {"direct script at the head, direct Next",
       Script("s", "/Next " + GoTo("g")),
       {},
       "g",
       {},
       true,
       false},
      {"indirect script, direct Next",
       "5 0 R",
       {Script("s", "/Next " + GoTo("g", "/Next 6 0 R")), GoTo("h")},
       "g->h",
       {5},
       true,
       false},
      {"script without Next", "5 0 R", {Script("s")}, "none", {5}, true, false},
      {"script whose Next is an array",
       "5 0 R",
       {Script("s", "/Next [6 0 R]"), GoTo("g")},
       "none",
       {5},
       true,
       false},
      {"script naming itself as Next",
       "5 0 R",
       {Script("s", "/Next 5 0 R")},
       "none",
       {5},
       true,
       false},
      {"scripts side by side in the Next array of an ordinary action",
       "5 0 R",
       {GoTo("g", "/Next [6 0 R 7 0 R << /S /URI /URI (u) /T (u) >> 6 0 R]"), Script("s1"),
        Script("s2")},
       "g[u]",
       {},
       true,
       false},
      {"script as the single Next of an ordinary action",
       "5 0 R",
       {GoTo("g", "/Next 6 0 R"), Script("s")},
       "g",
       {},
       true,
       false},
      {"script two GoTos down",
       "5 0 R",
       {GoTo("g", "/Next 6 0 R"), GoTo("h", "/Next 7 0 R"), Script("s", "/Next 8 0 R"),
        GoTo("after")},
       "g->h",
       {},
       true,
       false},
      {"scripts at every depth through arrays and direct actions",
       "5 0 R",
       {GoTo("g", "/Next [6 0 R " + GoTo("d", "/Next [7 0 R 8 0 R]") + "]"),
        GoTo("h", "/Next " + Script("direct")), Script("s"), GoTo("k", "/Next [7 0 R]")},
       "g[h,d[k[]]]",
       {},
       true,
       false},
      {"a script shared by two actions goes from both",
       "5 0 R",
       {GoTo("g", "/Next [6 0 R 7 0 R]"), GoTo("h", "/Next 8 0 R"), GoTo("k", "/Next [8 0 R]"),
        Script("s")},
       "g[h,k[]]",
       {},
       true,
       false},
      {"a loop through a script is walked once",
       "5 0 R",
       {GoTo("g", "/Next 6 0 R"), GoTo("h", "/Next [7 0 R 5 0 R]"), Script("s", "/Next 5 0 R")},
       "g->h[^g]",
       {},
       true,
       false},
      {"the head script gives way to a script, then to its Next",
       "5 0 R",
       {Script("s1", "/Next 6 0 R"), Script("s2", "/Next 7 0 R"), GoTo("g", "/Next 8 0 R"),
        Script("s3")},
       "g",
       {5, 6},
       true,
       false},
      {"head scripts that lead back to the first leave no open action",
       "5 0 R",
       {Script("s1", "/Next 6 0 R"), Script("s2", "/Next 5 0 R")},
       "none",
       {5, 6},
       true,
       false},
      {"JavaScript open action that is no tracking script loses the script below it",
       "5 0 R",
       {"<< /S /JavaScript /JS (app.alert(1)) /T (js) /Next [6 0 R] >>", Script("s")},
       "js[]",
       {},
       true,
       false},
      {"script in a compressed stream",
       "5 0 R",
       {"<< /S /JavaScript /JS 6 0 R /T (s) /Next 7 0 R >>",
        StreamBody("/Filter /FlateDecode", deflatedJs), GoTo("g")},
       "g",
       {5},
       true,
       false},
      {"script as a UTF-16 text string",
       "5 0 R",
       {"<< /S /JavaScript /JS " + Utf16Hex(kTrackingJs) + " /T (s) /Next 6 0 R >>", GoTo("g")},
       "g",
       {5},
       true,
       false},
      {"script reading only the document identifier is kept",
       "5 0 R",
       {"<< /S /JavaScript /JS (/orbl:cDocID/.exec(m)) /T (s) /Next 6 0 R >>", GoTo("g")},
       "s->g",
       {},
       false,
       false},
      {"array destination", "[3 0 R /Fit]", {}, "dest", {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocSpec spec(CatalogOrbilink("Orbilink", "cDocID", "uuid-c") + " /OpenAction " + c.openAction);
    spec.objects = c.objects;
    OpenedPdf pdf(spec);
    ASSERT_TRUE(pdf.opened);
    CPDF_ConnectedInfo info(pdf.Doc());
    EXPECT_EQ(FindIdentityPlaces(info).script, c.scriptBefore);
    info.RemoveIdentity(kIdentityDocument);
    EXPECT_EQ(Chain(Find(pdf.Doc()->Catalog(), "OpenAction")), c.chain);

    const std::string saved = SaveToString(pdf.Doc(), 0);
    CPDF_Parser reread;
    ASSERT_EQ(OpenBytes(reread, saved), CPDF_Parser::kSuccess);
    CPDF_Doc* doc = reread.Document();
    const CPDF_Obj* openAction = Find(doc->Catalog(), "OpenAction");
    EXPECT_EQ(Chain(openAction), c.chain);
    // An action kept as the open action stands as an object of its own.
    if (KindOf(Follow(openAction)) == kPdfDict) {
      EXPECT_EQ(KindOf(openAction), kPdfRef);
    }
    for (const int number : c.deleted) EXPECT_EQ(doc->Table().ObjectAt(number), nullptr);
    EXPECT_EQ(FindIdentityPlaces(CPDF_ConnectedInfo(doc)).script, c.scriptAfter);
  }
}

}  // namespace
