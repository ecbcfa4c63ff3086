/*
 * Checks how CPDF_ParsedPage derives size, rotation, boxes, matrix, resources and group flags from
 * a page dictionary. The tests put ancestors and page into an in-memory object table as indirect
 * dictionaries linked by Parent references; BindPage then reads the page and its getters are
 * compared with expected values. Nothing here parses page content, so the results come from the
 * dictionaries alone. The lookup through Parent is also called directly, with cyclic and overlong
 * chains that it has to give up on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "pdf/objects/document.h"
#include "pdf/page/page_limits.h"
#include "pdf/page/parsed_page.h"
#include "tests/pdf/objects/fake_object_source.h"

namespace {

// Indirect dictionaries in an in-memory document.
struct TestDoc {
  // Takes the raw pointer first, since `dict` is empty after release(). The returned pointer is
  // only good while `doc` lives.
  CPDF_DictObj* Insert(uint32_t objnum, CPDF_Owned<CPDF_DictObj> dict) {
    CPDF_DictObj* raw = dict.get();
    EXPECT_TRUE(doc.Table().InsertObject(objnum, dict.release()));
    return raw;
  }
  // A reference may be made before its object is inserted; the parent chains below do so and
  // resolve once the table is filled.
  CPDF_Obj* R(uint32_t objnum) { return Ref(&doc.Table(), objnum); }

  CPDF_Doc doc{nullptr};
};

// Takes left, bottom, right, top as a PDF array does, whereas CQZ_BoxF is written left, right,
// bottom, top: Box(0, 0, 300, 400) comes back as {0, 300, 0, 400}. The array is released, so the
// container has to take it over.
CPDF_Obj* Box(float l, float b, float r, float t) {
  return MakeArray({Real(l), Real(b), Real(r), Real(t)}).release();
}

using Maker = std::function<CPDF_Obj*()>;

}  // namespace

// Rotation() counts quarter turns: 450 is five of them and leaves 1, -90 gives 3, and 45 is no
// whole quarter and gives 0. Odd counts swap width and height.
TEST(ParsedPageTest, BoxesRotationAndSize) {
  struct Case {
    const char* label;
    // Makers rather than objects, because each case needs fresh ones for its own document; null
    // means that the key is left out.
    Maker rootMedia, pageMedia, crop, rotate;
    int rotation;
    CQZ_BoxF cropBox;
    float width, height;
  };
  const Maker none = []() -> CPDF_Obj* { return nullptr; };
  // Expected whenever no usable MediaBox is found, which includes an array of three numbers.
  const CQZ_BoxF letter(0, 612, 0, 792);
  const Case cases[] = {
      {"no media box anywhere", none, none, none, none, 0, letter, 612, 792},
      {"no media box, rotate 90", none, none, none, [] { return Int(90); }, 1, letter, 792, 612},
      {"rotate -90", none, none, none, [] { return Int(-90); }, 3, letter, 792, 612},
      {"rotate 270", none, none, none, [] { return Int(270); }, 3, letter, 792, 612},
      {"rotate 45", none, none, none, [] { return Int(45); }, 0, letter, 612, 792},
      {"rotate 450", none, none, none, [] { return Int(450); }, 1, letter, 792, 612},
      {"rotate -180", none, none, none, [] { return Int(-180); }, 2, letter, 612, 792},
      {"media box inherited, corners reversed", [] { return Box(300, 400, 0, 0); }, none, none,
       none, 0, {0, 300, 0, 400}, 300, 400},
      {"page media box wins", [] { return Box(0, 0, 300, 400); },
       [] { return Box(0, 0, 100, 50); }, none, none, 0, {0, 100, 0, 50}, 100, 50},
      {"media box of three numbers", none,
       [] { return MakeArray({Int(0), Int(0), Int(100)}).release(); }, none, none, 0, letter, 612,
       792},
      {"crop box cut to the media box", none, [] { return Box(0, 0, 200, 200); },
       [] { return Box(50, 50, 300, 150); }, none, 0, {50, 200, 50, 150}, 150, 100},
      {"crop box outside the media box", none, [] { return Box(0, 0, 200, 200); },
       [] { return Box(300, 300, 400, 400); }, none, 0, {0, 0, 0, 0}, 0, 0},
      {"empty crop box falls back to the media box", none, [] { return Box(0, 0, 200, 100); },
       [] { return Box(10, 10, 10, 50); }, none, 0, {0, 200, 0, 100}, 200, 100},
  };
  for (const Case& c : cases) {
    TestDoc t;
    CPDF_Owned<CPDF_DictObj> root = MakeDict({});
    if (CPDF_Obj* media = c.rootMedia()) root->Put("MediaBox", media);
    // Rotate is set on the parent only, so the rotation cases check inheritance as well.
    if (CPDF_Obj* rotate = c.rotate()) root->Put("Rotate", rotate);
    t.Insert(2, std::move(root));
    CPDF_Owned<CPDF_DictObj> pageDict = MakeDict({{"Parent", t.R(2)}});
    if (CPDF_Obj* media = c.pageMedia()) pageDict->Put("MediaBox", media);
    if (CPDF_Obj* crop = c.crop()) pageDict->Put("CropBox", crop);
    CPDF_DictObj* page = t.Insert(3, std::move(pageDict));

    CPDF_ParsedPage parsed;
    parsed.BindPage(&t.doc, page);
    EXPECT_EQ(parsed.Rotation(), c.rotation) << c.label;
    EXPECT_EQ(parsed.CropBox(), c.cropBox) << c.label;
    EXPECT_EQ(parsed.Width(), c.width) << c.label;
    EXPECT_EQ(parsed.Height(), c.height) << c.label;
    EXPECT_EQ(parsed.ParseState(), kParseNone) << c.label;
  }
}

TEST(ParsedPageTest, PageMatrixMapsTheCropBoxOntoTheRotatedView) {
  for (int rotate : {0, 90, 180, 270}) {
    TestDoc t;
    CPDF_DictObj* page = t.Insert(
        3, MakeDict({{"MediaBox", Box(10, 20, 110, 220)}, {"Rotate", Int(rotate)}}));
    CPDF_ParsedPage parsed;
    parsed.BindPage(&t.doc, page);
    // The 100 by 200 box starts at (10, 20), so the matrix has to remove that offset as well as
    // turn the page; at 90 degrees the view is 200 by 100.
    const CQZ_BoxF view = parsed.PageMatrix().TransformBox(parsed.CropBox());
    EXPECT_EQ(view, CQZ_BoxF(0, parsed.Width(), 0, parsed.Height())) << rotate;
    // The crop box's lower-left corner lands on the corner that the turn brings it to.
    float x = 10, y = 20;
    parsed.PageMatrix().TransformPoint(x, y);
    // Indexed by quarter turns, which go clockwise: at 90 the lower-left corner becomes the
    // upper-left one, (0, 100) in a view 100 high.
    const float expectX[] = {0, 0, 100, 200};
    const float expectY[] = {0, 100, 200, 0};
    EXPECT_EQ(x, expectX[rotate / 90]) << rotate;
    EXPECT_EQ(y, expectY[rotate / 90]) << rotate;
  }
}

TEST(ParsedPageTest, InheritedLookupStopsAtCyclesAndDepth) {
  {
    // Resources only on the root serve every page that has none.
    TestDoc t;
    CPDF_DictObj* resources = t.Insert(9, MakeDict({{"Font", MakeDict({}).release()}}));
    t.Insert(2, MakeDict({{"Resources", t.R(9)}}));
    CPDF_DictObj* page = t.Insert(3, MakeDict({{"Parent", t.R(2)}}));
    CPDF_ParsedPage parsed;
    parsed.BindPage(&t.doc, page);
    EXPECT_EQ(parsed.Resources(), resources);
    EXPECT_EQ(parsed.PageResources(), resources);
  }
  {
    // A node that is its own parent, and two nodes that are each other's parent.
    TestDoc t;
    CPDF_DictObj* self = t.Insert(3, MakeDict({}));
    self->Put("Parent", t.R(3));
    EXPECT_EQ(InheritedAttribute(self, "Rotate"), nullptr);
    CPDF_DictObj* a = t.Insert(4, MakeDict({{"Parent", t.R(5)}}));
    t.Insert(5, MakeDict({{"Parent", t.R(4)}}));
    EXPECT_EQ(InheritedAttribute(a, "Rotate"), nullptr);
    CPDF_ParsedPage parsed;
    parsed.BindPage(&t.doc, a);
    // A lookup that gives up on a cycle counts as a missing MediaBox, hence the letter width.
    EXPECT_EQ(parsed.Width(), 612);
  }
  // The limit counts ancestors without the page itself. With kMaxInheritParents of them the last
  // is still reached; with one more the lookup yields null, which ToInt turns into 0.
  for (int depth : {kMaxInheritParents, kMaxInheritParents + 1}) {
    // The page, then `depth` ancestors; only the last one has the key.
    TestDoc t;
    const uint32_t first = 10;
    for (int i = 0; i <= depth; ++i) {
      CPDF_Owned<CPDF_DictObj> node = MakeDict({});
      if (i < depth) node->Put("Parent", t.R(first + i + 1));
      if (i == depth) node->Put("Rotate", Int(90));
      t.Insert(first + i, std::move(node));
    }
    const CPDF_DictObj* page = AsDict(t.doc.Table().ObjectAt(first));
    EXPECT_EQ(ToInt(InheritedAttribute(page, "Rotate")), depth == kMaxInheritParents ? 90 : 0)
        << depth;
  }
}

TEST(ParsedPageTest, MissingDictionaryAndTransparencyGroup) {
  CPDF_ParsedPage bare;
  // Without a dictionary the size is 100 by 100, not the letter size used when just the MediaBox
  // is missing.
  bare.BindPage(nullptr, nullptr);
  EXPECT_EQ(bare.Width(), 100);
  EXPECT_EQ(bare.Height(), 100);
  EXPECT_EQ(bare.Resources(), nullptr);

  struct Case {
    const char* label;
    Maker group;
    uint32_t flags;
  };
  // The isolated flag is expected in every case, even without a group, while the transparency flag
  // depends on the value of S.
  const Case cases[] = {
      {"no group", []() -> CPDF_Obj* { return nullptr; }, kGroupIsolated},
      {"transparency group", [] { return MakeDict({{"S", Name("Transparency")}}).release(); },
       kGroupIsolated | kGroupTransparency},
      {"knockout group",
       [] {
         return MakeDict({{"S", Name("Transparency")}, {"K", CPDF_BoolObj::New(true).release()}})
             .release();
       },
       kGroupIsolated | kGroupTransparency | kGroupKnockout},
      {"other group kind", [] { return MakeDict({{"S", Name("Other")}}).release(); },
       kGroupIsolated},
  };
  for (const Case& c : cases) {
    TestDoc t;
    CPDF_Owned<CPDF_DictObj> dict = MakeDict({});
    if (CPDF_Obj* group = c.group()) dict->Put("Group", group);
    CPDF_DictObj* page = t.Insert(3, std::move(dict));
    CPDF_ParsedPage parsed;
    parsed.BindPage(&t.doc, page);
    EXPECT_EQ(parsed.TransparencyFlags(), c.flags) << c.label;
  }
}
