/*
 * Builds page objects in memory and checks their creation, copying, bounding boxes and storage in
 * a host list. Boxes are computed on request: a test sets geometry, matrix and stroke state, calls
 * ComputeBox, then reads Box, and a host's UnionBox merges the boxes its objects hold. Copies
 * share path points and state records through copy-on-write handles until one side asks for a
 * writable record, while a form's content is duplicated object by object. The host tests use a
 * form's content as the list and treat positions as handles that must outlive changes to their
 * neighbours.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pdf/page/form_object.h"
#include "pdf/page/image_object.h"
#include "pdf/page/marked_content_object.h"
#include "pdf/page/object_host.h"
#include "pdf/page/path_object.h"
#include "pdf/page/shading_object.h"
#include "pdf/page/text_object.h"
#include "tests/base/failing_allocator.h"

namespace {

// Takes left, bottom, right, top, whereas the CQZ_BoxF values compared below are written left,
// right, bottom, top. The check is an EXPECT because gtest's ASSERT macros return without a value
// and so do not compile in a function that returns one.
CQZ_PathPoints Rect(float l, float b, float r, float t) {
  CQZ_PathPoints path;
  EXPECT_TRUE(path.AppendRect(l, b, r, t));
  return path;
}

// The box is computed before the object is handed over, since a host's union reads the boxes as
// they stand. With a fill and no stroke, the box is exactly the rectangle.
std::unique_ptr<CPDF_PathObject> FilledRect(float l, float b, float r, float t) {
  auto path = std::make_unique<CPDF_PathObject>();
  path->SetPath(Rect(l, b, r, t));
  path->SetFillRule(kFillNonZero);
  path->ComputeBox();
  return path;
}

}  // namespace

TEST(PageObjectTest, CreateByKind) {
  // Kinds run from 1 to 6; the values just outside that range, a negative one and a large one must
  // yield null rather than some default object.
  for (int32_t kind : {-1, 0, 7, 255}) EXPECT_EQ(CPDF_PageObject::Create(kind), nullptr) << kind;
  for (int32_t kind = 1; kind <= 6; ++kind) {
    std::unique_ptr<CPDF_PageObject> object = CPDF_PageObject::Create(kind);
    ASSERT_NE(object, nullptr) << kind;
    EXPECT_EQ(static_cast<int32_t>(object->Kind()), kind);
    EXPECT_FALSE(object->clipData);
    EXPECT_FALSE(object->textParams);
    EXPECT_TRUE(object->Marks().IsEmpty());
    EXPECT_EQ(object->Box(), CQZ_BoxF());
  }
}

TEST(PageObjectTest, AssignFromSharesStatesButNotMarks) {
  CPDF_PathObject source;
  source.SetPath(Rect(0, 0, 10, 10));
  source.SetStroke(true);
  source.SetMatrix(CQZ_Affine(1, 0, 0, 1, 5, 5));
  source.strokeParams.GetWritable()->lineWidth = 3;
  // The result is dropped because only the record matters: without one, the comparison with the
  // copy further down would merely match two empty handles.
  source.colorPair.GetWritable();
  ASSERT_TRUE(source.Marks().PushEntry("OC", nullptr, false));
  // Comes after path, matrix and line width are set, because the box depends on them and the copy
  // is later expected to carry the same box.
  source.ComputeBox();

  CPDF_TextObject other;
  other.SetOrigin(7, 7);
  // Assigning from a different kind is refused before anything is written: the origin stays at 7
  // and the stroke handle stays empty.
  EXPECT_FALSE(other.AssignFrom(source));
  EXPECT_EQ(other.OriginX(), 7);
  EXPECT_FALSE(other.strokeParams);

  std::unique_ptr<CPDF_PageObject> copy = source.MakeCopy();
  ASSERT_NE(copy, nullptr);
  auto* path = static_cast<CPDF_PathObject*>(copy.get());
  EXPECT_TRUE(path->Path().SharesWith(source.Path()));
  EXPECT_TRUE(path->Stroke());
  EXPECT_EQ(path->Matrix(), source.Matrix());
  EXPECT_EQ(path->Box(), source.Box());
  EXPECT_TRUE(path->strokeParams == source.strokeParams);
  EXPECT_TRUE(path->colorPair == source.colorPair);
  EXPECT_TRUE(path->Marks().IsEmpty());

  // A change to the copy's record leaves the source's alone.
  path->strokeParams.GetWritable()->lineWidth = 9;
  EXPECT_EQ(source.strokeParams->lineWidth, 3);
  EXPECT_FALSE(path->strokeParams == source.strokeParams);
}

TEST(PageObjectTest, MarkedContentCopiesItsPointAndMarks) {
  // For this kind the marks are the object: a copy without them would be no sequence at all.
  CPDF_MarkedContentObject source;
  // The last argument, 7, is the sequence number that is read back from the copy's entry.
  ASSERT_TRUE(source.Marks().PushEntry("Span", nullptr, false, 7));
  // An unresolved point keeps its tag and the property name instead of a dictionary, so the copy
  // has to carry both strings.
  source.SetPoint(CPDF_MarkEntry::Unresolved(CQZ_ByteStr("Pt"), CQZ_ByteStr("P9")));
  std::unique_ptr<CPDF_PageObject> copy = source.MakeCopy();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Kind(), PageObjectKind::kMarkedContent);
  EXPECT_FALSE(copy->HasBox());
  ASSERT_EQ(copy->Marks().Count(), 1);
  EXPECT_EQ(copy->Marks().EntryAt(0).Sequence(), 7u);
  const CPDF_MarkEntry* point = static_cast<const CPDF_MarkedContentObject&>(*copy).Point();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->Kind(), MarkParamKind::kPropertyName);
  EXPECT_EQ(point->PropertyName(), CQZ_ByteView("P9"));
  EXPECT_EQ(point->Tag(), CQZ_ByteView("Pt"));
}

TEST(PageObjectTest, CopyOnWriteHandles) {
  CPDF_CowRef<CPDF_StrokeParams> none;
  EXPECT_EQ(none.Get(), nullptr);
  // Asking an empty handle for a writable record creates one with the defaults, here miter limit
  // 10 and line width 1.
  CPDF_StrokeParams* fresh = none.GetWritable();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->miterLimit, 10);
  EXPECT_EQ(fresh->lineWidth, 1);

  fresh->dashArray = {3, 2};
  CPDF_CowRef<CPDF_StrokeParams> shared = none;
  EXPECT_EQ(shared.ShareCount(), 2);
  // Two handles share the record at this point, so the write first duplicates it: the new record
  // gets three dashes and the one left with the first handle keeps two.
  shared.GetWritable()->dashArray.push_back(1);
  EXPECT_EQ(none->dashArray.size(), 2u);
  EXPECT_EQ(shared->dashArray.size(), 3u);
  // Writing through a handle that is not shared keeps the record.
  const CPDF_StrokeParams* before = shared.Get();
  EXPECT_EQ(shared.GetWritable(), before);

  // A copy that cannot be made leaves the handle sharing what it had.
  CPDF_CowRef<CPDF_StrokeParams> again = none;
  {
    // The handle must be shared for this to test anything, since a sole owner gets its record back
    // without allocating. The block limits the failing allocator to this one call.
    CFailingAllocator failing;
    failing.failing = true;
    EXPECT_EQ(again.GetWritable(), nullptr);
  }
  EXPECT_TRUE(again == none);
  EXPECT_EQ(again->dashArray.size(), 2u);
}

TEST(PageObjectTest, BoxesOfImagesFormsAndPaths) {
  CPDF_ImageObject image;
  image.SetMatrix(CQZ_Affine(0, 20, -10, 0, 100, 50));
  image.ComputeBox();
  // The matrix sends the unit square's corner (0, 0) to (100, 50), (1, 0) to (100, 70) and (0, 1)
  // to (90, 50), giving x from 90 to 100 and y from 50 to 70.
  EXPECT_EQ(image.Box(), CQZ_BoxF(90, 100, 50, 70));
  image.ApplyMatrix(CQZ_Affine(1, 0, 0, 1, -90, -50));
  // ApplyMatrix brings the box up to date itself; no ComputeBox call is needed after it.
  EXPECT_EQ(image.Box(), CQZ_BoxF(0, 10, 0, 20));

  CPDF_FormObject form;
  form.SetContent(std::make_unique<CPDF_FormContent>(nullptr, nullptr, nullptr, nullptr));
  form.Content()->PushObject(FilledRect(0, 0, 10, 10));
  form.Content()->PushObject(FilledRect(20, -5, 30, 5));
  form.SetMatrix(CQZ_Affine(2, 0, 0, 2, 1, 1));
  form.ComputeBox();
  // The children's union is x 0 to 30 and y -5 to 10; doubled and moved by 1 it becomes 1 to 61
  // and -9 to 21.
  EXPECT_EQ(form.Box(), CQZ_BoxF(1, 61, -9, 21));

  // Fill only: the points' box; stroked with width 0: half a unit more on every side.
  std::unique_ptr<CPDF_PathObject> path = FilledRect(0, 0, 10, 10);
  path->SetMatrix(CQZ_Affine(2, 0, 0, 2, 0, 0));
  path->ComputeBox();
  EXPECT_EQ(path->Box(), CQZ_BoxF(0, 20, 0, 20));
  path->strokeParams.GetWritable()->lineWidth = 0;
  path->SetStroke(true);
  path->ComputeBox();
  // The half unit is added after the matrix: scaled by 2 along with the points, it would have
  // given -1 to 21.
  EXPECT_EQ(path->Box(), CQZ_BoxF(-0.5f, 20.5f, -0.5f, 20.5f));
}

TEST(PageObjectTest, StrokeBoxCoversTheStroke) {
  struct Case {
    const char* label;
    std::vector<CQZ_PathPoint> points;
    float width;
    int32_t join;
    float miterLimit;
    // The stroke's true extent in path space, which the box must cover.
    CQZ_BoxF stroke;
  };
  // The sharp corners have legs that rise 1 over a run of 10, so the miter length is about 10.05
  // times the line width. A limit of 9 therefore bevels the corner and 11 keeps the miter, which
  // at half width 1 reaches from x = 10 to about 20.05.
  const Case cases[] = {
      {"butt line", {{0, 0, kPathPointMove}, {10, 0, kPathPointLine}}, 2, 0, 10,
       {0, 10, -1, 1}},
      {"square cap on a diagonal",
       {{0, 0, kPathPointMove}, {10, 10, kPathPointLine}}, 4, 2, 10,
       // Square caps put corners 2·√2 beyond each end along both axes.
       {-2.83f, 12.83f, -2.83f, 12.83f}},
      {"sharp miter beyond the limit is bevelled",
       {{0, -1, kPathPointMove}, {10, 0, kPathPointLine}, {0, 1, kPathPointLine}}, 2, 0, 9,
       {0, 10.99f, -1.1f, 1.1f}},
      {"miter at the start of a closed triangle",
       // The join at (0, 0) between the closing leg and the first one points left.
       {{0, 0, kPathPointMove}, {10, 1, kPathPointLine}, {10, -1, kPathPointLine | 1}}, 2, 0, 11,
       {-10.04f, 10, -1, 1}},
      {"sharp miter within the limit",
       // Two legs meeting at (10, 0) at about 11.4 degrees: the miter reaches about 10 half
       // widths beyond the join.
       {{0, -1, kPathPointMove}, {10, 0, kPathPointLine}, {0, 1, kPathPointLine}}, 2, 0, 11,
       {0, 20.04f, -1.1f, 1.1f}},
  };
  for (const Case& c : cases) {
    CPDF_PathObject path;
    CQZ_PathPoints points;
    ASSERT_TRUE(points.SetPoints(c.points.data(), static_cast<int>(c.points.size())));
    path.SetPath(points);
    path.SetStroke(true);
    CPDF_StrokeParams* params = path.strokeParams.GetWritable();
    params->lineWidth = c.width;
    params->lineJoin = c.join;
    params->miterLimit = c.miterLimit;
    path.ComputeBox();
    // Containment is enough here, as the computed box may be larger than the stroke but must never
    // cut into it.
    EXPECT_TRUE(path.Box().Contains(c.stroke)) << c.label;
  }

  // Miters reach no further than they go: a bevelled corner adds nothing to the width.
  CPDF_PathObject bevelled;
  const CQZ_PathPoint legs[] = {
      {0, -1, kPathPointMove}, {10, 0, kPathPointLine}, {0, 1, kPathPointLine}};
  CQZ_PathPoints points;
  ASSERT_TRUE(points.SetPoints(legs, 3));
  bevelled.SetPath(points);
  bevelled.SetStroke(true);
  bevelled.strokeParams.GetWritable()->lineWidth = 2;
  bevelled.strokeParams.GetWritable()->miterLimit = 9;
  bevelled.ComputeBox();
  // The points span 0 to 10 and -1 to 1, and each side grows by the full line width of 2, not by
  // half of it. A miter counted by mistake would push the right edge past 20.
  EXPECT_EQ(bevelled.Box(), CQZ_BoxF(-2, 12, -3, 3));
}

TEST(PageObjectTest, FormCopyCopiesTheContent) {
  CPDF_FormObject form;
  form.SetContent(std::make_unique<CPDF_FormContent>(nullptr, nullptr, nullptr, nullptr));
  form.Content()->PushObject(FilledRect(0, 0, 10, 10));
  form.Content()->SetParseState(kParsed);
  std::unique_ptr<CPDF_PageObject> copy = form.MakeCopy();
  ASSERT_NE(copy, nullptr);
  const CPDF_FormContent* content = static_cast<CPDF_FormObject*>(copy.get())->Content();
  ASSERT_NE(content, nullptr);
  ASSERT_NE(content, form.Content());
  ASSERT_EQ(content->CountObjects(), 1);
  EXPECT_NE(content->ObjectAt(content->FirstPosition()),
            form.Content()->ObjectAt(form.Content()->FirstPosition()));
  EXPECT_EQ(content->ParseState(), kParsed);
  // Deleting the original's objects leaves the copy whole.
  form.Content()->DeleteObjectAt(form.Content()->FirstPosition());
  // Reading the box after the original's object is gone shows that the copy owns its own object.
  EXPECT_EQ(content->ObjectAt(content->FirstPosition())->Box(), CQZ_BoxF(0, 10, 0, 10));
}

TEST(ObjectHostTest, PositionsStayValidWhileDeleting) {
  CPDF_FormContent host(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(host.UnionBox(), CQZ_BoxF());
  // More than one node block, so that blocks are chained and released.
  std::vector<CPDF_ObjectPos> positions;
  for (int i = 0; i < 300; ++i) {
    positions.push_back(host.PushObject(FilledRect(static_cast<float>(i), 0, i + 1.0f, 1)));
  }
  ASSERT_EQ(host.CountObjects(), 300);
  EXPECT_EQ(host.UnionBox(), CQZ_BoxF(0, 300, 0, 1));

  // Delete every even object while iterating, saving the next position first.
  int index = 0;
  for (CPDF_ObjectPos pos = host.FirstPosition(); pos; ++index) {
    // Must be read before the deletion, because the node at pos is released by it and can no
    // longer lead to its successor.
    CPDF_ObjectPos next = host.NextPosition(pos);
    if (index % 2 == 0) host.DeleteObjectAt(pos);
    pos = next;
  }
  EXPECT_EQ(host.CountObjects(), 150);
  EXPECT_EQ(host.ObjectAt(positions[299])->Box(), CQZ_BoxF(299, 300, 0, 1));
  EXPECT_EQ(host.ObjectAt(host.FirstPosition())->Box(), CQZ_BoxF(1, 2, 0, 1));
  // Object 4 was deleted, so the predecessor of object 5 is now object 3: the links were closed
  // over the gap while both saved positions stayed usable.
  EXPECT_EQ(host.PrevPosition(positions[5]), positions[3]);
  // Object 0 is gone and object 299 remains, so only the left edge moves, from 0 to 1.
  EXPECT_EQ(host.UnionBox(), CQZ_BoxF(1, 300, 0, 1));

  // A freed node is reused at the tail, and the order stays the push order.
  CPDF_ObjectPos added = host.PushObject(FilledRect(-5, -5, -4, -4));
  EXPECT_EQ(host.LastPosition(), added);
  EXPECT_EQ(host.PrevPosition(added), positions[299]);

  for (CPDF_ObjectPos pos = host.FirstPosition(); pos;) {
    CPDF_ObjectPos next = host.NextPosition(pos);
    host.DeleteObjectAt(pos);
    pos = next;
  }
  EXPECT_EQ(host.CountObjects(), 0);
  EXPECT_EQ(host.FirstPosition(), nullptr);
  EXPECT_EQ(host.LastPosition(), nullptr);
  EXPECT_EQ(host.UnionBox(), CQZ_BoxF());
  // Pushing after the list was emptied node by node checks that it can start again from null ends.
  ASSERT_NE(host.PushObject(FilledRect(0, 0, 1, 1)), nullptr);
  EXPECT_EQ(host.CountObjects(), 1);
}

TEST(ObjectHostTest, MarkedContentHasNoBoxInTheUnion) {
  // Its all-0 box would otherwise pull a form's box out to the origin.
  CPDF_FormContent host(nullptr, nullptr, nullptr, nullptr);
  host.PushObject(CPDF_PageObject::Create(static_cast<int32_t>(PageObjectKind::kMarkedContent)));
  EXPECT_EQ(host.UnionBox(), CQZ_BoxF());
  host.PushObject(FilledRect(5, 5, 9, 9));
  // One boxless object now stands before the rectangle and one after it, so skipping must work
  // both for the first object and for later ones.
  host.PushObject(CPDF_PageObject::Create(static_cast<int32_t>(PageObjectKind::kMarkedContent)));
  EXPECT_EQ(host.UnionBox(), CQZ_BoxF(5, 9, 5, 9));
}

TEST(ObjectHostTest, DeletingTheOnlyObjectEmptiesTheList) {
  CPDF_FormContent host(nullptr, nullptr, nullptr, nullptr);
  CPDF_ObjectPos only = host.PushObject(FilledRect(0, 0, 1, 1));
  host.DeleteObjectAt(only);
  EXPECT_EQ(host.CountObjects(), 0);
  EXPECT_EQ(host.FirstPosition(), nullptr);
  // An empty list's first position is null, and looking it up gives null, so callers need no
  // separate check for emptiness.
  EXPECT_EQ(host.ObjectAt(host.FirstPosition()), nullptr);
  // A null object is answered with a null position.
  EXPECT_EQ(host.PushObject(nullptr), nullptr);
}
