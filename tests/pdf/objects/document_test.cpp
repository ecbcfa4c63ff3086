// The document: loading the catalog, counting and finding pages in damaged or hostile page
// trees, and content streams for rewriting.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fake_object_source.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_limits.h"

namespace {

constexpr uint32_t kCatalog = 1;
constexpr uint32_t kPages = 2;

class DocumentTest : public testing::Test {
 protected:
  DocumentTest() : doc_(std::make_unique<CPDF_Doc>(&source_)) {
    source_.root = kCatalog;
    source_.Set(kCatalog, MakeDict({{"Type", Name("Catalog")}, {"Pages", R(kPages)}}));
  }

  CPDF_Obj* R(uint32_t objnum) { return Ref(&doc_->Table(), objnum); }
  // A page object: a dictionary without Kids.
  void SetPage(uint32_t objnum, CPDF_Obj* contents = nullptr) {
    CPDF_Owned<CPDF_DictObj> page = MakeDict({{"Type", Name("Page")}});
    if (contents) page->Put("Contents", contents);
    source_.Set(objnum, std::move(page));
  }
  void SetNode(uint32_t objnum, CPDF_Obj* count, std::initializer_list<CPDF_Obj*> kids) {
    CPDF_Owned<CPDF_DictObj> node = MakeDict({{"Kids", MakeArray(kids).release()}});
    if (count) node->Put("Count", count);
    source_.Set(objnum, std::move(node));
  }
  CPDF_DictObj* Object(uint32_t objnum) { return AsDict(doc_->Table().ObjectAt(objnum)); }

  FakeObjectSource source_;
  std::unique_ptr<CPDF_Doc> doc_;
};

TEST_F(DocumentTest, LoadReadsCatalogInfoAndIdentifiers) {
  source_.info = 7;
  source_.Set(7, MakeDict({{"Title", Text("T")}}));
  source_.ids = MakeArray({Text("first"), CPDF_StringObj::New("second", true).release()});
  SetNode(kPages, Int(1), {R(3)});
  SetPage(3);
  ASSERT_TRUE(doc_->Load());
  EXPECT_EQ(doc_->Catalog(), Object(kCatalog));
  EXPECT_EQ(std::string(TextAt(doc_->Info(), "Title").Data()), "T");
  EXPECT_EQ(std::string(doc_->FileId(0).Data()), "first");
  EXPECT_EQ(std::string(doc_->FileId(1).Data()), "second");
  EXPECT_TRUE(doc_->FileId(2).IsEmpty());
  EXPECT_EQ(doc_->PageCount(), 1);
  EXPECT_EQ(doc_->PageAt(0), Object(3));
  EXPECT_EQ(doc_->PageAt(1), nullptr);
  EXPECT_EQ(doc_->PageAt(-1), nullptr);

  source_.root = 9;
  EXPECT_FALSE(doc_->Load());
  EXPECT_EQ(doc_->Catalog(), nullptr);
  EXPECT_EQ(doc_->PageCount(), 0);
}

TEST_F(DocumentTest, PagesWithoutKidsIsOnePage) {
  source_.Set(kPages, MakeDict({{"Type", Name("Pages")}}));
  ASSERT_TRUE(doc_->Load());
  EXPECT_EQ(doc_->PageCount(), 1);
  EXPECT_EQ(doc_->PageAt(0), Object(kPages));
}

TEST(DocumentPageCount, RootCountIsTrustedOnlyInItsRange) {
  struct Case {
    const char* label;
    std::function<CPDF_Obj*(CPDF_ObjTable*)> count;
    int pages;
  };
  const Case cases[] = {
      {"zero", [](CPDF_ObjTable*) { return Int(0); }, 3},
      {"too large", [](CPDF_ObjTable*) { return Int(1048575); }, 3},
      {"negative", [](CPDF_ObjTable*) { return Int(-5); }, 3},
      {"missing", [](CPDF_ObjTable*) -> CPDF_Obj* { return nullptr; }, 3},
      {"a name", [](CPDF_ObjTable*) { return Name("Three"); }, 3},
      {"largest trusted", [](CPDF_ObjTable*) { return Int(1048574); }, 1048574},
      {"through a reference", [](CPDF_ObjTable* t) { return Ref(t, 20); }, 2},
  };
  for (const Case& c : cases) {
    FakeObjectSource source;
    CPDF_Doc doc(&source);
    CPDF_ObjTable* table = &doc.Table();
    source.root = kCatalog;
    source.Set(kCatalog, MakeDict({{"Pages", Ref(table, kPages)}}));
    CPDF_Owned<CPDF_DictObj> pages =
        MakeDict({{"Kids", MakeArray({Ref(table, 3), Ref(table, 4), Ref(table, 5)}).release()}});
    if (CPDF_Obj* count = c.count(table)) pages->Put("Count", count);
    source.Set(kPages, std::move(pages));
    for (uint32_t objnum : {3u, 4u, 5u}) source.Set(objnum, MakeDict({}));
    source.Set(20, Int(2));
    ASSERT_TRUE(doc.Load()) << c.label;
    EXPECT_EQ(doc.PageCount(), c.pages) << c.label;
    // A recomputed total is written back into the root.
    if (c.pages == 3) {
      EXPECT_EQ(IntAt(AsDict(table->ObjectAt(kPages)), "Count"), 3) << c.label;
    }
  }
}

TEST_F(DocumentTest, KidsListingTheNodeItselfAreNotCountedTwice) {
  SetNode(kPages, Int(0), {R(kPages), R(3), R(kPages), R(4)});
  SetPage(3);
  SetPage(4);
  ASSERT_TRUE(doc_->Load());
  EXPECT_EQ(doc_->PageCount(), 2);
  EXPECT_EQ(doc_->PageAt(1), Object(4));
}

TEST_F(DocumentTest, TooSmallIntermediateCountsLoseTheLastPages) {
  // Root: [A, p6] with a trusted total of 4; A holds three pages but claims one.
  SetNode(kPages, Int(4), {R(3), R(6)});
  SetNode(3, Int(1), {R(4), R(5), R(7)});
  for (uint32_t objnum : {4u, 5u, 6u, 7u}) SetPage(objnum);
  ASSERT_TRUE(doc_->Load());
  ASSERT_EQ(doc_->PageCount(), 4);
  EXPECT_EQ(doc_->PageAt(0), Object(4));
  EXPECT_EQ(doc_->PageAt(1), Object(6));
  EXPECT_EQ(doc_->PageAt(2), nullptr);
  EXPECT_EQ(doc_->PageAt(3), nullptr);
}

TEST_F(DocumentTest, MissingKidsTakeThePlaceOfAPage) {
  SetNode(kPages, Int(3), {R(3), R(99), R(4)});
  SetPage(3);
  SetPage(4);
  ASSERT_TRUE(doc_->Load());
  EXPECT_EQ(doc_->PageAt(1), nullptr);
  EXPECT_EQ(doc_->PageAt(2), Object(4));
}

TEST_F(DocumentTest, PagesPassedOnTheWayAreRemembered) {
  SetNode(kPages, Int(3), {R(3), R(4), R(5)});
  for (uint32_t objnum : {3u, 4u, 5u}) SetPage(objnum);
  ASSERT_TRUE(doc_->Load());
  ASSERT_EQ(doc_->PageAt(2), Object(5));
  // Without the tree only remembered pages can still be answered.
  doc_->Table().DeleteObject(kPages);
  EXPECT_EQ(doc_->PageAt(0), Object(3));
  EXPECT_EQ(doc_->PageAt(1), Object(4));
}

// The walk for a later page starts where the walk for an earlier one stopped; it must find
// what a walk from the root finds, whatever order the pages are asked for in.
TEST_F(DocumentTest, PagesFoundInAnyOrderAgree) {
  const auto build = [this] {
    doc_ = std::make_unique<CPDF_Doc>(&source_);
    source_.Set(kCatalog, MakeDict({{"Type", Name("Catalog")}, {"Pages", R(kPages)}}));
    // Root: [A, p20, B, missing, D]. A claims 2 of its 3 pages; B lists itself, holds C and
    // claims one page more than it has; D claims 2 and has 1.
    SetNode(kPages, Int(9), {R(3), R(20), R(4), R(99), R(5)});
    SetNode(3, Int(2), {R(21), R(22), R(23)});
    SetNode(4, Int(3), {R(4), R(6), R(24)});
    SetNode(6, Int(1), {R(25)});
    SetNode(5, Int(2), {R(26)});
    for (uint32_t objnum = 20; objnum <= 26; ++objnum) SetPage(objnum);
    EXPECT_TRUE(doc_->Load());
  };
  const auto numberAt = [this](int index) {
    const CPDF_DictObj* page = doc_->PageAt(index);
    return page ? page->ObjNum() : 0u;
  };
  build();
  const int count = doc_->PageCount();
  ASSERT_EQ(count, 9);
  std::vector<uint32_t> alone;
  for (int i = 0; i < count; ++i) {
    build();
    alone.push_back(numberAt(i));
  }
  EXPECT_EQ(alone, (std::vector<uint32_t>{21, 22, 20, 25, 24, 0, 0, 26, 0}));
  const std::vector<int> orders[] = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1, 0}, {5, 7, 1, 8, 3, 0, 6, 2, 4}};
  for (const std::vector<int>& order : orders) {
    build();
    for (const int i : order) EXPECT_EQ(numberAt(i), alone[i]) << "page " << i;
  }
}

// Found by fuzzing: a long Kids array of unreadable objects, walked page by page, read every
// earlier kid again for every page.
TEST_F(DocumentTest, WalkingAllPagesReadsEachKidAFewTimes) {
  constexpr int kKids = 400;
  CPDF_Owned<CPDF_ArrayObj> kids = CPDF_ArrayObj::New();
  for (int i = 0; i < kKids; ++i) {
    const uint32_t objnum = 10 + i;
    kids->Push(R(objnum));
    if (i % 2 == 0) SetPage(objnum);  // odd kids cannot be read
  }
  CPDF_Owned<CPDF_DictObj> root = MakeDict({{"Count", Int(kKids)}});
  root->Put("Kids", kids.release());
  source_.Set(kPages, std::move(root));
  ASSERT_TRUE(doc_->Load());
  source_.parses = 0;
  for (int i = 0; i < kKids; ++i) {
    const CPDF_DictObj* page = doc_->PageAt(i);
    EXPECT_EQ(page ? page->ObjNum() : 0u, i % 2 == 0 ? 10u + i : 0u) << "page " << i;
  }
  EXPECT_LE(source_.parses, 2 * kKids);
}

TEST_F(DocumentTest, LoopsInThePageTreeEnd) {
  // Root -> A -> (root, page): a kid above the node is passed over like the node itself, by
  // the count and by the search alike.
  SetNode(kPages, Int(0), {R(3)});
  SetNode(3, nullptr, {R(kPages), R(4)});
  SetPage(4);
  ASSERT_TRUE(doc_->Load());
  ASSERT_EQ(doc_->PageCount(), 1);
  EXPECT_EQ(doc_->PageAt(0), Object(4));
}

// Hostile trees that made every page look-up (or the count) walk far: each is answered with
// bounded work. Only look-ups are repeated here; the budgets would cut even longer walks.
TEST_F(DocumentTest, HostileTreesAreWalkedWithBoundedWork) {
  constexpr int kLookups = 2000;
  struct Case {
    const char* label;
    std::function<void()> build;
    int pages;
    int64_t maxSteps;  // kids examined by the count and all look-ups together
    std::map<int, uint32_t> found;  // the pages found; any other index looked up gives none
  };
  const Case cases[] = {
      // Two nodes listing each other under a trusted huge count (the whole-file fuzzer's
      // 109 s case): every look-up went round the loop down to the last level.
      {"two nodes listing each other",
       [this] {
         SetNode(kPages, Int(kMaxTrustedPageCount), {R(3)});
         SetNode(3, Int(kMaxTrustedPageCount), {R(4)});
         SetNode(4, Int(kMaxTrustedPageCount), {R(3)});
       },
       kMaxTrustedPageCount, 10, {}},
      // A chain of distinct nodes deeper than the last level: every look-up went all the way.
      {"a chain deeper than the last level",
       [this] {
         SetNode(kPages, Int(kMaxTrustedPageCount), {R(10)});
         for (uint32_t level = 0; level <= kMaxPageFindLevel + 10; ++level) {
           SetNode(10 + level, Int(kMaxTrustedPageCount), {R(11 + level)});
         }
       },
       kMaxTrustedPageCount, 2 * kMaxPageFindLevel, {}},
      // A chain that ends in a node without kids, each level holding the same page after the
      // chain: found at the first index, and at the last, past the chain.
      {"a chain whose counts claim too much",
       [this] {
         SetNode(kPages, Int(kMaxTrustedPageCount), {R(10), R(9)});
         SetPage(9);
         for (uint32_t level = 0; level < 500; ++level) {
           SetNode(10 + level, Int(kMaxTrustedPageCount - 1), {R(11 + level), R(9)});
         }
         SetNode(510, Int(0), {});
       },
       kMaxTrustedPageCount, 3 * 500, {{0, 9}, {kMaxTrustedPageCount - 1, 9}}},
      // One node with many unreadable kids and a count of 0, listed many times: its total was
      // never trusted, so the count walked its kids on every visit.
      {"a node of count 0 listed again and again",
       [this] {
         CPDF_Owned<CPDF_ArrayObj> many = CPDF_ArrayObj::New();
         CPDF_Owned<CPDF_ArrayObj> unreadable = CPDF_ArrayObj::New();
         for (int i = 0; i < 3000; ++i) many->Push(R(3));
         for (int i = 0; i < 3000; ++i) unreadable->Push(R(1000000 + i));
         CPDF_Owned<CPDF_DictObj> root = MakeDict({{"Count", Int(0)}});
         root->Put("Kids", many.release());
         source_.Set(kPages, std::move(root));
         CPDF_Owned<CPDF_DictObj> shared = MakeDict({{"Count", Int(0)}});
         shared->Put("Kids", unreadable.release());
         source_.Set(3, std::move(shared));
       },
       0, 2 * 3000 + 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    doc_ = std::make_unique<CPDF_Doc>(&source_);
    source_.Set(kCatalog, MakeDict({{"Type", Name("Catalog")}, {"Pages", R(kPages)}}));
    c.build();
    ASSERT_TRUE(doc_->Load());
    ASSERT_EQ(doc_->PageCount(), c.pages);
    std::vector<int> indexes;
    for (int i = 0; i < std::min(kLookups, c.pages); ++i) indexes.push_back(i);
    for (const auto& [index, objnum] : c.found) indexes.push_back(index);
    for (const int i : indexes) {
      const auto expected = c.found.find(i);
      EXPECT_EQ(doc_->PageAt(i), expected == c.found.end() ? nullptr : Object(expected->second))
          << "page " << i;
    }
    EXPECT_LE(doc_->PageWalkSteps(), c.maxSteps);
  }
}

TEST_F(DocumentTest, SharedSubtreesWithUntrustedCountsStayBounded) {
  // 60 levels whose two kids are the same next node, each claiming 0 pages: counting every
  // path would take 2^60 visits.
  constexpr uint32_t kLevels = 60;
  SetNode(kPages, Int(0), {R(10), R(10)});
  for (uint32_t level = 0; level < kLevels; ++level) {
    SetNode(10 + level, Int(0), {R(11 + level), R(11 + level)});
  }
  SetNode(10 + kLevels, Int(0), {});
  ASSERT_TRUE(doc_->Load());
  EXPECT_EQ(doc_->PageCount(), 0);
}

// A walk over the pages holds what it found only during each visit: pages and what was loaded
// through them go afterwards, each page parsed once, while page-tree nodes, changed objects and
// what was held before stay. Page 5 is listed twice.
TEST_F(DocumentTest, VisitedPagesAreUnloadedUnlessKept) {
  SetNode(kPages, Int(5), {R(10), R(5), R(5), R(6)});
  SetNode(10, Int(2), {R(3), R(4)});
  for (uint32_t objnum : {3u, 4u, 5u, 6u}) {
    source_.Set(objnum, MakeDict({{"Type", Name("Page")}, {"Resources", R(20)}}));
  }
  source_.Set(20, MakeDict({{"Font", MakeDict({}).release()}}));
  std::map<uint32_t, int> parses;
  source_.onParse = [&parses](CPDF_ObjTable*, uint32_t objnum) { ++parses[objnum]; };
  ASSERT_TRUE(doc_->Load());
  CPDF_ObjTable& table = doc_->Table();
  CPDF_DictObj* heldBefore = doc_->PageAt(0);
  ASSERT_NE(heldBefore, nullptr);

  struct Case {
    const char* label;
    // The visit answers false here; -1: never.
    int stopAt;
    std::vector<uint32_t> visited;
  };
  const Case cases[] = {
      {"every page", -1, {3, 4, 5, 5, 6}},
      {"stopped on the page listed twice", 2, {3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    parses.clear();
    std::vector<uint32_t> visited;
    doc_->VisitPages([&](int index, CPDF_DictObj* page) {
      visited.push_back(page->ObjNum());
      EXPECT_EQ(page, doc_->PageAt(index));
      EXPECT_NE(DictAt(DictAt(page, "Resources"), "Font"), nullptr);
      if (page->ObjNum() == 4) page->PutInt("Rotate", 90);
      return index != c.stopAt;
    });
    EXPECT_EQ(visited, c.visited);
    for (const uint32_t objnum : {5u, 6u, 20u}) EXPECT_EQ(table.HeldObject(objnum), nullptr) << objnum;
    for (const uint32_t objnum : {4u, 5u, 6u}) EXPECT_LE(parses[objnum], 1) << objnum;
    EXPECT_NE(table.HeldObject(4), nullptr);
    EXPECT_NE(table.HeldObject(10), nullptr);
    EXPECT_EQ(table.HeldObject(3), heldBefore);
  }
}

// Another page's content stream named by reference is not loaded to be compared, while a
// content array named by reference is looked into.
TEST_F(DocumentTest, SharedContentThroughReferences) {
  SetNode(kPages, Int(3), {R(3), R(4), R(5)});
  SetPage(3, R(10));
  SetPage(4, R(11));
  SetPage(5, R(20));
  for (uint32_t objnum : {10u, 11u, 12u}) source_.Set(objnum, MakeStream("q Q"));
  source_.Set(20, MakeArray({R(12), R(11)}));
  ASSERT_TRUE(doc_->Load());
  CPDF_ObjTable& table = doc_->Table();

  EXPECT_FALSE(doc_->IsContentShared(10, doc_->PageAt(0)));
  EXPECT_EQ(table.HeldObject(11), nullptr);
  EXPECT_EQ(table.HeldObject(12), nullptr);
  EXPECT_TRUE(doc_->IsContentShared(11, doc_->PageAt(1)));
  EXPECT_TRUE(doc_->IsContentShared(12, doc_->PageAt(0)));
  EXPECT_FALSE(doc_->IsContentShared(12, doc_->PageAt(2)));
}

TEST_F(DocumentTest, ContentStreamsForRewrite) {
  // p3, p4 share stream 10; p5 has [11 12 13] where 12 is also p6's; p7 holds a number;
  // p8 has no contents.
  SetNode(kPages, Int(6), {R(3), R(4), R(5), R(6), R(7), R(8)});
  SetPage(3, R(10));
  SetPage(4, R(10));
  SetPage(5, MakeArray({R(11), R(12), R(13)}).release());
  SetPage(6, MakeArray({R(12)}).release());
  SetPage(7, Int(3));
  SetPage(8);
  for (uint32_t objnum : {10u, 11u, 12u, 13u}) source_.Set(objnum, MakeStream("q Q"));
  ASSERT_TRUE(doc_->Load());
  CPDF_ObjTable& table = doc_->Table();

  EXPECT_TRUE(doc_->IsContentShared(10, doc_->PageAt(0)));
  EXPECT_TRUE(doc_->IsContentShared(10, doc_->PageAt(1)));
  EXPECT_TRUE(doc_->IsContentShared(12, doc_->PageAt(2)));
  EXPECT_FALSE(doc_->IsContentShared(11, doc_->PageAt(2)));
  EXPECT_FALSE(doc_->IsContentShared(13, doc_->PageAt(2)));

  // A shared stream is left alone: the page gets a new one.
  const uint32_t last = table.LastObjNum();
  CPDF_StreamObj* first = doc_->ContentStreamForRewrite(doc_->PageAt(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ObjNum(), last + 1);
  EXPECT_EQ(first->RawSize(), 0u);
  EXPECT_EQ(AsRef(Find(doc_->PageAt(0), "Contents"))->RefNum(), last + 1);
  // The other page is now the stream's only user.
  EXPECT_EQ(doc_->ContentStreamForRewrite(doc_->PageAt(1)), table.ObjectAt(10));

  // An array: unshared later streams are emptied, the first becomes the contents.
  CPDF_StreamObj* fromArray = doc_->ContentStreamForRewrite(doc_->PageAt(2));
  EXPECT_EQ(fromArray, table.ObjectAt(11));
  EXPECT_EQ(KindOf(Find(doc_->PageAt(2), "Contents")), kPdfRef);
  EXPECT_EQ(AsStream(table.ObjectAt(13))->RawSize(), 0u);
  EXPECT_EQ(AsStream(table.ObjectAt(12))->RawSize(), 3u);
  EXPECT_EQ(doc_->ContentStreamForRewrite(doc_->PageAt(3)), table.ObjectAt(12));

  EXPECT_EQ(doc_->ContentStreamForRewrite(doc_->PageAt(4)), nullptr);
  CPDF_StreamObj* fresh = doc_->ContentStreamForRewrite(doc_->PageAt(5));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(StreamAt(doc_->PageAt(5), "Contents"), fresh);
  EXPECT_EQ(doc_->ContentStreamForRewrite(nullptr), nullptr);
}

}  // namespace
