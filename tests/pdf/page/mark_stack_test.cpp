#include <gtest/gtest.h>

#include "pdf/objects/document.h"
#include "pdf/page/mark_stack.h"
#include "tests/pdf/objects/fake_object_source.h"

TEST(MarkStackTest, FindTagParamAnswersTheOutermostEntry) {
  CPDF_Doc doc(nullptr);
  CPDF_Owned<CPDF_DictObj> groupDict = MakeDict({{"Type", Name("OCG")}});
  CPDF_DictObj* group = groupDict.get();
  ASSERT_TRUE(doc.Table().InsertObject(12, groupDict.release()));
  CPDF_Owned<CPDF_DictObj> inlineDict = MakeDict({{"Type", Name("OCMD")}});

  CPDF_DictObj* found = nullptr;
  CPDF_MarkStack none;
  EXPECT_FALSE(none.ContainsTag("OC"));
  EXPECT_FALSE(none.FindTagParam("OC", &found));

  // BDC /OC /Name with an indirect property list: the group itself, with its number.
  CPDF_MarkStack marks;
  ASSERT_TRUE(marks.PushEntry("Span", nullptr, false));
  ASSERT_TRUE(marks.PushEntry("OC", group, false));
  ASSERT_TRUE(marks.FindTagParam("OC", &found));
  EXPECT_EQ(found, group);
  EXPECT_EQ(found->ObjNum(), 12u);
  EXPECT_TRUE(marks.ContainsTag("Span"));
  EXPECT_FALSE(marks.ContainsTag("O"));

  // An inner sequence with the same tag and an inline dictionary: the outer one still wins.
  ASSERT_TRUE(marks.PushEntry("OC", inlineDict.get(), true));
  ASSERT_TRUE(marks.FindTagParam("OC", &found));
  EXPECT_EQ(found, group);

  // Inline dictionary alone: a duplicate without object number.
  CPDF_MarkStack direct;
  ASSERT_TRUE(direct.PushEntry("OC", inlineDict.get(), true));
  ASSERT_TRUE(direct.FindTagParam("OC", &found));
  EXPECT_NE(found, inlineDict.get());
  EXPECT_EQ(found->ObjNum(), 0u);
  EXPECT_EQ(TextAt(found, "Type"), "OCMD");
  EXPECT_EQ(direct.EntryAt(0).Kind(), MarkParamKind::kDirectDict);

  // BMC: found, without dictionary.
  CPDF_MarkStack bare;
  ASSERT_TRUE(bare.PushEntry("OC", nullptr, true));
  found = group;
  ASSERT_TRUE(bare.FindTagParam("OC", &found));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(bare.EntryAt(0).Kind(), MarkParamKind::kNoParam);
}

TEST(MarkStackTest, PushAndPopCopyASharedStack) {
  CPDF_Owned<CPDF_DictObj> inlineDict = MakeDict({{"Lang", Text("de")}});
  CPDF_MarkStack outer;
  ASSERT_TRUE(outer.PushEntry("A", inlineDict.get(), true));
  CPDF_MarkStack objectMarks = outer;  // an object made inside A
  EXPECT_EQ(outer.ShareCount(), 2);

  ASSERT_TRUE(outer.PushEntry("B", nullptr, false));
  EXPECT_EQ(outer.Count(), 2);
  EXPECT_EQ(objectMarks.Count(), 1);
  // The copy holds its own duplicate of the inline dictionary.
  EXPECT_NE(outer.EntryAt(0).Dict(), objectMarks.EntryAt(0).Dict());
  EXPECT_EQ(TextAt(outer.EntryAt(0).Dict(), "Lang"), "de");

  outer.PopEntry();
  EXPECT_EQ(outer.Count(), 1);
  outer.PopEntry();
  EXPECT_TRUE(outer.IsEmpty());
  EXPECT_EQ(outer.ShareCount(), 0);
  outer.PopEntry();
  EXPECT_TRUE(outer.IsEmpty());
  EXPECT_EQ(objectMarks.Count(), 1);
  EXPECT_EQ(objectMarks.ShareCount(), 1);
}
