// The object table: on-demand loading, numbering, delete, unload, import and making children
// indirect.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fake_object_source.h"

namespace {

class ObjTableTest : public testing::Test {
 protected:
  // Numbers 3 and 4 are left out on purpose, as gaps below the last number 5. The table is created
  // after the source is filled, so it starts from that last number.
  void SetUp() override {
    source_.Set(1, MakeDict({{"Type", Name("Catalog")}}));
    source_.Set(2, MakeArray({Int(1), Int(2)}));
    source_.Set(5, Int(55));
    table_ = std::make_unique<CPDF_ObjTable>(&source_);
  }

  // Declared before the table so that it is destroyed after it; the table keeps a pointer to the
  // source.
  FakeObjectSource source_;
  std::unique_ptr<CPDF_ObjTable> table_;
};

TEST_F(ObjTableTest, LoadsOnDemandOnce) {
  EXPECT_EQ(table_->LastObjNum(), 5u);
  EXPECT_EQ(table_->ObjectAt(0), nullptr);
  EXPECT_EQ(table_->ObjectAt(3), nullptr);
  // HeldObject only looks at what is already loaded, unlike ObjectAt, which goes to the source.
  EXPECT_EQ(table_->HeldObject(1), nullptr);
  CPDF_Obj* catalog = table_->ObjectAt(1);
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(catalog->ObjNum(), 1u);
  EXPECT_FALSE(catalog->IsChanged());
  // The count is taken after the first load, so an equal count below proves that the second
  // request never reached the source.
  const int parses = source_.parses;
  EXPECT_EQ(table_->ObjectAt(1), catalog);
  EXPECT_EQ(source_.parses, parses);

  // Kinds of objects not held are answered without building them.
  EXPECT_EQ(table_->KindOf(2), kPdfArray);
  EXPECT_EQ(table_->HeldObject(2), nullptr);
  EXPECT_EQ(table_->KindOf(4), kPdfNoKind);
  EXPECT_EQ(table_->KindOf(1), kPdfDict);
}

TEST_F(ObjTableTest, NumbersAreNeverReused) {
  CPDF_Owned<CPDF_DictObj> fresh = MakeDict({});
  // Cleared first, so that the mark found below must come from AddObject.
  fresh->SetChangedMark(false);
  const uint32_t objnum = table_->AddObject(fresh.get());
  CPDF_DictObj* added = fresh.release();
  EXPECT_EQ(objnum, 6u);
  EXPECT_TRUE(added->IsChanged());
  // An object that has a number keeps it, and the table does not change.
  EXPECT_EQ(table_->AddObject(added), 6u);
  EXPECT_EQ(table_->AddObject(table_->ObjectAt(5)), 5u);
  // The two are 6, just added, and 5, loaded by the ObjectAt call in the line above.
  EXPECT_EQ(table_->HeldNumbers().GetSize(), 2);

  // A deleted object stays in the table as a hidden entry: ObjectAt answers null while KindOf and
  // HeldObject still see it. Its number therefore remains taken, and the next object gets 7
  // although 6 was the last one.
  table_->DeleteObject(6);
  table_->DeleteObject(5);
  EXPECT_EQ(table_->ObjectAt(6), nullptr);
  EXPECT_EQ(table_->ObjectAt(5), nullptr);
  EXPECT_EQ(table_->KindOf(5), kPdfNumber);
  EXPECT_TRUE(table_->HeldObject(5)->IsDeleted());
  EXPECT_EQ(source_.freed, (std::vector<uint32_t>{6, 5}));
  CPDF_Owned<CPDF_NullObj> next = CPDF_NullObj::New();
  EXPECT_EQ(table_->AddObject(next.get()), 7u);
  next.release();
  EXPECT_EQ(table_->LastObjNum(), 7u);
}

TEST_F(ObjTableTest, UnloadParsesAgainAndInsertReplaces) {
  CPDF_Obj* first = table_->ObjectAt(2);
  ASSERT_NE(first, nullptr);
  // This destroys the object, so first must not be used from here on.
  table_->UnloadObject(2);
  EXPECT_EQ(table_->HeldObject(2), nullptr);
  const int parses = source_.parses;
  EXPECT_NE(table_->ObjectAt(2), nullptr);
  EXPECT_EQ(source_.parses, parses + 1);

  CPDF_Owned<CPDF_NameObj> name = CPDF_NameObj::New("XRef");
  // Set on purpose: InsertObject clears the mark, whereas AddObject sets it.
  name->SetChangedMark(true);
  EXPECT_TRUE(table_->InsertObject(2, name.get()));
  CPDF_NameObj* inserted = name.release();
  EXPECT_EQ(table_->ObjectAt(2), inserted);
  EXPECT_FALSE(inserted->IsChanged());
  CPDF_Owned<CPDF_NullObj> high = CPDF_NullObj::New();
  // Inserting past the end raises the last number from 7 or less to 40, so later additions start
  // above it.
  EXPECT_TRUE(table_->InsertObject(40, high.release()));
  EXPECT_EQ(table_->LastObjNum(), 40u);
  EXPECT_FALSE(table_->InsertObject(0, CPDF_NullObj::New().release()));
  EXPECT_FALSE(table_->InsertObject(kDeletedObjNum, CPDF_NullObj::New().release()));

  // A deleted object is not unloaded: it stays hidden until the table goes.
  table_->DeleteObject(40);
  table_->UnloadObject(40);
  EXPECT_NE(table_->HeldObject(40), nullptr);
}

TEST_F(ObjTableTest, NestedRequestForTheSameNumberKeepsTheFirstObject) {
  CPDF_Obj* nested = nullptr;
  // The request for 5 asks for 5 again while it is still being parsed. The flag stops the inner
  // parse from asking a third time, which would never end.
  source_.onParse = [&nested](CPDF_ObjTable* table, uint32_t objnum) {
    static bool inside = false;
    if (objnum != 5 || inside) return;
    inside = true;
    nested = table->ObjectAt(5);
    inside = false;
  };
  CPDF_Obj* outer = table_->ObjectAt(5);
  ASSERT_NE(nested, nullptr);
  // The source makes a new copy for each parse, so equal pointers mean that the outer request
  // dropped its own copy. Keeping that one instead would leave the nested caller with a destroyed
  // object.
  EXPECT_EQ(outer, nested);
  EXPECT_EQ(ToInt(outer), 55);
}

// The record lists loads from the source only: not objects found held, added, inserted or
// looked at for their kind. Installing one answers the one before.
TEST_F(ObjTableTest, LoadRecordListsWhatWasLoaded) {
  table_->ObjectAt(1);
  std::vector<uint32_t> loaded;
  EXPECT_EQ(table_->SetLoadRecord(&loaded), nullptr);
  // Number 1 was loaded before the record was installed and is still held, so it is not listed.
  // Number 3 below has no object, so it is not listed either.
  table_->ObjectAt(1);
  table_->ObjectAt(2);
  table_->ObjectAt(3);
  EXPECT_EQ(table_->KindOf(5), kPdfNumber);
  const uint32_t added = table_->AddObject(Int(7));
  table_->InsertObject(40, Int(8));
  std::vector<uint32_t> inner;
  EXPECT_EQ(table_->SetLoadRecord(&inner), &loaded);
  table_->ObjectAt(5);
  EXPECT_EQ(table_->SetLoadRecord(&loaded), &inner);
  table_->UnloadObject(2);
  table_->ObjectAt(2);
  EXPECT_EQ(table_->SetLoadRecord(nullptr), &loaded);
  // No record is installed any more, so this second load of 5 adds nothing to inner.
  table_->UnloadObject(5);
  table_->ObjectAt(5);
  EXPECT_NE(added, 0u);
  // Number 2 appears twice because it was unloaded and loaded again; the record lists loads, not
  // distinct numbers.
  EXPECT_EQ(loaded, (std::vector<uint32_t>{2, 2}));
  EXPECT_EQ(inner, std::vector<uint32_t>{5});
}

TEST(ObjTableImport, CopiesAGraphWithLoopsAndMissingTargets) {
  FakeObjectSource source;
  CPDF_ObjTable from(&source);
  // Number 1 names 2, itself and the absent 9. Number 2 names 1, and its stream's dictionary names
  // 2, so an import that did not remember what it had copied would never end.
  source.Set(1, MakeDict({{"Next", Ref(&from, 2)}, {"Self", Ref(&from, 1)}, {"Gone", Ref(&from, 9)}}));
  source.Set(2, MakeArray({Ref(&from, 1), Text("x"),
                           MakeStream("abc", MakeDict({{"Back", Ref(&from, 2)}}).release()).release()}));
  CPDF_ObjTable to(nullptr);
  CPDF_Owned<CPDF_NullObj> existing = CPDF_NullObj::New();
  // Takes number 1 in the target table, so the copies get numbers that differ from their old ones.
  // A reference left with its old number would then show.
  to.AddObject(existing.release());

  CQZ_SortedU32Map numbers;
  CPDF_Owned<CPDF_RefObj> start = CPDF_RefObj::New(&from, 1);
  CPDF_Obj* copy = to.ImportObject(start.get(), numbers);
  ASSERT_NE(copy, nullptr);
  uint32_t one = 0;
  uint32_t two = 0;
  ASSERT_TRUE(numbers.Lookup(1, &one));
  ASSERT_TRUE(numbers.Lookup(2, &two));
  // Only 1 and 2 are mapped. The absent 9 gets no number, and the reference to it becomes a direct
  // null below.
  EXPECT_EQ(numbers.GetCount(), 2);
  EXPECT_EQ(copy->ObjNum(), one);
  EXPECT_GT(one, 1u);
  EXPECT_FALSE(from.ObjectAt(1)->IsChanged());

  const CPDF_DictObj* dict = AsDict(copy);
  const CPDF_RefObj* next = AsRef(Find(dict, "Next"));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Table(), &to);
  EXPECT_EQ(next->RefNum(), two);
  EXPECT_EQ(AsRef(Find(dict, "Self"))->RefNum(), one);
  EXPECT_EQ(KindOf(Find(dict, "Gone")), kPdfNull);

  const CPDF_ArrayObj* array = AsArray(to.ObjectAt(two));
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(TargetAt(array, 0), copy);
  const CPDF_StreamObj* stream = StreamAt(array, 2);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(AsRef(Find(stream->Dict(), "Back"))->Table(), &to);
  uint8_t data[3] = {};
  ASSERT_TRUE(stream->ReadRaw(0, data, 3));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 3), "abc");

  // The map carries over: importing again reuses the mapped numbers of what was imported.
  CPDF_Obj* again = to.ImportObject(from.ObjectAt(2), numbers);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(AsRef(At(AsArray(again), 0))->RefNum(), one);
}

TEST(ObjTableMakeChildrenIndirect, MovesDirectDictionariesAndStreams) {
  FakeObjectSource source;
  CPDF_ObjTable table(&source);
  source.Set(1, MakeDict({{"Inner", MakeDict({{"Deep", MakeDict({}).release()}}).release()},
                          {"Back", Ref(&table, 2)}}));
  // A placeholder: the loop needs the root's number, which does not exist yet. It has to be
  // replaced before anything loads number 2.
  source.Set(2, CPDF_NullObj::New());
  // The source was still empty when the table was created. Without raising the last number,
  // AddObject could give the root a number that the source uses.
  table.RaiseLastObjNum(source.LastObjNum());
  CPDF_Owned<CPDF_DictObj> root = MakeDict({
      {"D", MakeDict({{"X", Int(1)}}).release()},
      {"A", MakeArray({MakeStream("s").release(), MakeDict({}).release(), Int(3)}).release()},
      {"R", Ref(&table, 1)},
  });
  const uint32_t rootNum = table.AddObject(root.get());
  CPDF_DictObj* rootDict = root.release();
  source.Set(2, Ref(&table, rootNum));  // a loop back to the root

  // The walk goes from the root to 1, on to 2 and back to the root, so it has to recognise what it
  // has visited in order to end.
  table.MakeChildrenIndirect(rootDict, true, true);
  EXPECT_EQ(KindOf(Find(rootDict, "D")), kPdfRef);
  EXPECT_EQ(IntAt(DictAt(rootDict, "D"), "X"), 1);
  const CPDF_ArrayObj* array = ArrayAt(rootDict, "A");
  // The array itself stays direct; only the stream and the dictionary inside it get numbers, and
  // the 3 stays where it is.
  EXPECT_EQ(KindOf(Find(rootDict, "A")), kPdfArray);
  EXPECT_EQ(KindOf(At(array, 0)), kPdfRef);
  EXPECT_EQ(KindOf(At(array, 1)), kPdfRef);
  EXPECT_EQ(KindOf(At(array, 2)), kPdfNumber);
  EXPECT_TRUE(StreamAt(array, 0)->IsIndirect());
  // Reached through a reference: the loaded object's children move too, and deeper ones.
  const CPDF_DictObj* loaded = DictAt(rootDict, "R");
  EXPECT_EQ(KindOf(Find(loaded, "Inner")), kPdfRef);
  EXPECT_EQ(KindOf(Find(DictAt(loaded, "Inner"), "Deep")), kPdfRef);

  // Streams only: dictionaries stay direct.
  CPDF_Owned<CPDF_ArrayObj> other = MakeArray({MakeDict({}).release(), MakeStream("t").release()});
  // The array has no number of its own, yet its children can still be moved into the table.
  table.MakeChildrenIndirect(other.get(), true, false);
  EXPECT_EQ(KindOf(At(other.get(), 0)), kPdfDict);
  EXPECT_EQ(KindOf(At(other.get(), 1)), kPdfRef);
}

}  // namespace
