// The ExtGState for a change of extended state: an existing dictionary that expresses it, or a
// new one holding the differing written keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/page/ext_params.h"
#include "pdf/page/resource_namer.h"
#include "tests/pdf/page/content_test_page.h"

namespace {

// "key=value" per entry; a reference as R and its number.
std::string Describe(const CPDF_DictObj* dict) {
  // Entries keep the dictionary's own order, so the expected strings below also fix the order in
  // which keys are written.
  std::string text;
  CQZ_ByteStr key;
  // A null dictionary starts at -1 and gives an empty string. The loop has no step of its own
  // because NextEntry moves pos on.
  for (int pos = dict ? dict->FirstEntry() : -1; pos >= 0;) {
    const CPDF_Obj* value = dict->NextEntry(pos, &key);
    if (!text.empty()) text += " ";
    text += key.Data();
    text += '=';
    // References are shown by number and not followed, so a test can tell a shared object from a
    // copy: BG=R6 is a reference to object 6.
    if (const CPDF_RefObj* ref = AsRef(value)) {
      text += 'R';
      text += std::to_string(ref->RefNum());
    } else {
      text += ToText(value).Data();
    }
  }
  return text;
}

TEST(ExtGStateNaming, MatchOrBuild) {
  // Objects: 6 a transfer function, 7 a soft mask, 8 its group.
  CPDF_Owned<CPDF_NameObj> defaultName = CPDF_NameObj::New("Default");
  using Change = std::function<void(CPDF_ObjTable&, CPDF_ExtParams&)>;
  struct Case {
    const char* name;
    const char* states;  // the ExtGState dictionary, empty for none
    // Passes null in place of the previous state, which is not the same as a previous state of
    // defaults.
    bool noPrevious;
    // Applied to a fresh record, as is next, so the two differ only by what these functions do.
    Change previous;
    Change next;
    // The key expected back; empty when no dictionary is needed.
    const char* answer;
    // Null when nothing new is expected, which skips the look at the new dictionary.
    const char* built;  // the new dictionary, when one is made
  };
  // Leaves the record at its defaults.
  const Change none = [](CPDF_ObjTable&, CPDF_ExtParams&) {};
  // A listed dictionary matches only if it sets every differing key and disagrees with the new
  // state nowhere. Where GS0 and GS1 are both listed, GS0 has the right blend mode, but its CA of
  // 0.3 conflicts with the unchanged 1, so GS1 is taken. In the case that removes the soft mask,
  // GS1 has SMask None but also CA 0.5 against an alpha of 1, so a new dictionary is built.
  const Case cases[] = {
      {"only rows written as operators differ", "", false, none,
       [](CPDF_ObjTable&, CPDF_ExtParams& p) {
         // PDF content sets these two with the operators ri and i, so a change in them alone calls
         // for no dictionary and the answer is empty.
         p.renderingIntent = kIntentPerceptual;
         p.flatness = 0.5f;
       },
       "", nullptr},
      {"an alternative key does not prevent a match", "<< /GS1 << /CA 0.5 /BG2 /Default >> >>",
       false, none, [](CPDF_ObjTable&, CPDF_ExtParams& p) { p.strokeAlpha = 0.5f; }, "GS1",
       nullptr},
      {"a default device function held in its second form, as one is written, matches again",
       "<< /GS1 << /CA 0.5 /BG2 /Default /UCR2 /Default >> >>", false,
       [](CPDF_ObjTable& t, CPDF_ExtParams& p) {
         // The previous state has both functions and the next has neither, so returning to the
         // defaults is part of the change. GS1 states all three differing values: CA 0.5, BG2
         // Default and UCR2 Default.
         p.blackGeneration = t.ObjectAt(6);
         p.undercolorRemoval = t.ObjectAt(6);
       },
       [](CPDF_ObjTable&, CPDF_ExtParams& p) { p.strokeAlpha = 0.5f; }, "GS1", nullptr},
      {"an overprint key held must agree", "<< /GS1 << /CA 0.5 /OP true >> >>", false, none,
       [](CPDF_ObjTable&, CPDF_ExtParams& p) { p.strokeAlpha = 0.5f; }, "QZE1", "CA=0.5"},
      {"overprint, its mode and stroke adjustment", "", false, none,
       [](CPDF_ObjTable&, CPDF_ExtParams& p) {
         p.strokeOverprint = 1;
         p.fillOverprint = 1;
         p.overprintMode = 1;
         p.strokeAdjust = 1;
       },
       "QZE1", "SA=true OP=true op=true OPM=1"},
      {"stroke overprint alone writes the fill's, which a reader would take from it", "", false,
       none, [](CPDF_ObjTable&, CPDF_ExtParams& p) { p.strokeOverprint = 1; }, "QZE1",
       "OP=true op=false"},
      {"fill overprint alone", "", false, none,
       [](CPDF_ObjTable&, CPDF_ExtParams& p) { p.fillOverprint = 1; }, "QZE1", "op=true"},
      {"an existing dictionary of the overprint", "<< /GS1 << /OP true /op true /OPM 1 >> >>",
       false, none,
       [](CPDF_ObjTable&, CPDF_ExtParams& p) {
         // The same change as in the earlier case that builds a dictionary; here GS1 already holds
         // the three overprint keys, and the stroke adjustment is left alone.
         p.strokeOverprint = 1;
         p.fillOverprint = 1;
         p.overprintMode = 1;
       },
       "GS1", nullptr},
      {"text knockout, smoothness and device functions", "", false, none,
       [](CPDF_ObjTable& t, CPDF_ExtParams& p) {
         // Set functions are written under BG and UCR as references to the one object 6, whereas a
         // return to the default uses BG2 and UCR2. The value 0.25 is exact in binary, so its text
         // is too.
         p.textKnockout = 1;
         p.smoothness = 0.25f;
         p.blackGeneration = t.ObjectAt(6);
         p.undercolorRemoval = t.ObjectAt(6);
       },
       "QZE1", "TK=true BG=R6 UCR=R6 SM=0.25"},
      {"device functions back to their defaults", "", false,
       [](CPDF_ObjTable& t, CPDF_ExtParams& p) {
         // The functions are in the previous state only. The dictionary has to say Default
         // outright, since a key left out would keep the old value in force.
         p.blackGeneration = t.ObjectAt(6);
         p.halftone = t.ObjectAt(6);
       },
       none, "QZE1", "BG2=Default HT=Default"},
      {"unknown key prevents a match", "<< /GS1 << /CA 0.5 /OP true /LW 2 >> >>", false, none,
       [](CPDF_ObjTable&, CPDF_ExtParams& p) { p.strokeAlpha = 0.5f; }, "QZE1", "CA=0.5"},
      {"other value", "<< /GS1 << /CA 0.4 >> >>", false, none,
       [](CPDF_ObjTable&, CPDF_ExtParams& p) { p.strokeAlpha = 0.5f; }, "QZE1", "CA=0.5"},
      {"differing key missing", "<< /GS1 << /CA 0.5 >> >>", false, none,
       [](CPDF_ObjTable&, CPDF_ExtParams& p) {
         // GS1 gives the stroke alpha but no ca. Using it would leave the fill alpha as it was, so
         // the new dictionary holds both keys.
         p.strokeAlpha = 0.5f;
         p.fillAlpha = 0.5f;
       },
       "QZE1", "CA=0.5 ca=0.5"},
      {"type skipped, unchanged written key compared",
       "<< /GS0 << /BM /Multiply /CA 0.3 >> /GS1 << /Type /ExtGState /SA false /BM /Multiply /CA 1 >> >>",
       false, none,
       [](CPDF_ObjTable&, CPDF_ExtParams& p) { p.blendName = "Multiply"; }, "GS1", nullptr},
      {"soft mask equivalent to a listed one", "<< /GS1 << /SMask << /S /Luminosity /G 8 0 R >> >> >>",
       false, none,
       [](CPDF_ObjTable& t, CPDF_ExtParams& p) { p.softMask = AsDict(t.ObjectAt(7)); }, "GS1",
       nullptr},
      {"soft mask removed", "<< /GS1 << /SMask /None /CA 0.5 >> >>", false,
       [](CPDF_ObjTable& t, CPDF_ExtParams& p) { p.softMask = AsDict(t.ObjectAt(7)); }, none,
       "QZE1", "SMask=None"},
      {"indirect transfer referred to", "", false, none,
       [](CPDF_ObjTable& t, CPDF_ExtParams& p) { p.transfer = t.ObjectAt(6); }, "QZE1", "TR=R6"},
      {"transfer Default", "", false, none,
       [&](CPDF_ObjTable&, CPDF_ExtParams& p) { p.transfer = defaultName.get(); }, "QZE1",
       "TR2=Default"},
      {"no previous record", "", true, none, none, "QZE1",
       "BM=Normal SMask=None CA=1 ca=1 AIS=false TR=Identity SA=false TK=false OP=false op=false "
       "OPM=0 BG2=Default UCR2=Default HT=Default SM=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without listed states the resources have no ExtGState entry at all, so the namer must add
    // the category along with its first key.
    const std::string resources =
        *c.states ? std::string("<< /ExtGState ") + c.states + " >>" : "<< >>";
    ContentPage page({""}, resources,
                     {{6, "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>"},
                      {7, "<< /S /Luminosity /G 8 0 R >>"},
                      {8, "<< /Length 0 /Subtype /Form /BBox [0 0 1 1] >>\nstream\n\nendstream"}});
    // The table and objects used below exist only if the page opened.
    ASSERT_EQ(page.opened, 0);
    CPDF_ObjTable& table = page.parser.Document()->Table();
    CPDF_ExtParams previous;
    CPDF_ExtParams next;
    // Needs the table of this case's own page, because the changes store pointers to its objects 6
    // and 7.
    c.previous(table, previous);
    c.next(table, next);
    CPDF_ResourceNamer namer(page.page);
    // With no previous state nothing can be left out as unchanged, so that case expects all 15
    // keys. The page is small, so passing true still lets an existing dictionary be found.
    const CQZ_ByteStr answer = namer.NameExtGState(c.noPrevious ? nullptr : &previous, &next, true);
    EXPECT_STREQ(answer.Data(), c.answer);
    // Looked up after the naming, which may have created the category.
    const CPDF_DictObj* states = DictAt(page.page.Resources(), "ExtGState");
    // Nothing to write creates nothing.
    EXPECT_EQ(states != nullptr, *c.states != 0 || !answer.IsEmpty());
    if (c.built) {
      // The new dictionary must be listed by reference; a direct entry would fail here.
      const CPDF_RefObj* ref = AsRef(Find(states, answer));
      ASSERT_TRUE(ref);
      EXPECT_EQ(Describe(AsDict(table.ObjectAt(ref->RefNum()))), c.built);
    }
  }
}

}  // namespace
