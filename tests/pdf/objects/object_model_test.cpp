// Objects: ownership, changed marks, entry order, accessors and their missing answers, and
// the number text rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/memory_read.h"
#include "fake_object_source.h"
#include "pdf/objects/pdf_number_text.h"

namespace {

// Collects the keys in entry order, repeats included. NextEntry moves pos on itself, so the loop
// has no step of its own and ends once pos turns negative; an empty dictionary never enters it.
std::vector<std::string> KeysOf(const CPDF_DictObj* dict) {
  std::vector<std::string> keys;
  CQZ_ByteStr key;
  for (int pos = dict->FirstEntry(); pos >= 0;) {
    dict->NextEntry(pos, &key);
    keys.emplace_back(key.Data(), key.GetLength());
  }
  return keys;
}

// Copies by length, not up to a zero byte, so the comparisons with std::string literals cover the
// whole text.
std::string Str(const CQZ_ByteStr& text) { return std::string(text.Data(), text.GetLength()); }

// root { Kids: [ { X: 1 Y: 2 } (stream) 9 ] }: changes deep inside must mark only the root.
struct Nest {
  CPDF_Owned<CPDF_DictObj> root = MakeDict({});
  // Borrowed pointers into the tree that root owns. They stay valid while root lives, unless a
  // test drops the object they point to.
  CPDF_ArrayObj* array = nullptr;
  CPDF_DictObj* inner = nullptr;
  CPDF_StreamObj* stream = nullptr;

  Nest() {
    // The raw pointer is taken before release() gives the dictionary to the array; afterwards the
    // wrapper is empty.
    CPDF_Owned<CPDF_DictObj> innerDict = MakeDict({{"X", Int(1)}, {"Y", Int(2)}});
    inner = innerDict.get();
    CPDF_Owned<CPDF_StreamObj> innerStream = MakeStream("abc", MakeDict({}).release());
    stream = innerStream.get();
    CPDF_Owned<CPDF_ArrayObj> kids =
        MakeArray({innerDict.release(), innerStream.release(), Int(9)});
    array = kids.get();
    root->Put("Kids", std::move(kids));
    // Filling containers sets marks too, so every level is cleared once the tree is complete.
    // Without this the tests could not tell a new mark from one left by the building.
    for (CPDF_Obj* obj : {static_cast<CPDF_Obj*>(root.get()), static_cast<CPDF_Obj*>(array),
                          static_cast<CPDF_Obj*>(inner), static_cast<CPDF_Obj*>(stream)}) {
      obj->SetChangedMark(false);
    }
  }
};

TEST(ObjectModel, EveryChangeMarksTheOutermostContainerOnly) {
  // Replace and Drop work on index 2, the plain number 9. Index 0 or 1 would destroy the
  // dictionary or stream whose mark is read afterwards through a borrowed pointer.
  const std::vector<std::pair<const char*, std::function<void(Nest&)>>> changes = {
      {"Put", [](Nest& n) { n.inner->PutInt("Z", 3); }},
      {"AddEntry", [](Nest& n) { n.inner->AddEntry("Z", Int(3)); }},
      {"AddRefEntry", [](Nest& n) { n.inner->AddRefEntry("Z", nullptr, 4); }},
      {"Remove", [](Nest& n) { n.inner->Remove("X"); }},
      {"RenameKey", [](Nest& n) { n.inner->RenameKey("X", "W"); }},
      {"TakeAll", [](Nest& n) { n.inner->TakeAll(MakeDict({{"Q", Int(1)}}).get()); }},
      {"Push", [](Nest& n) { n.array->Push(Int(5)); }},
      {"PushName", [](Nest& n) { n.array->PushName("N"); }},
      {"Replace", [](Nest& n) { n.array->Replace(2, Int(5)); }},
      {"Drop", [](Nest& n) { n.array->Drop(2); }},
      {"ReplaceData", [](Nest& n) { n.stream->ReplaceData(nullptr, 0, false); }},
      {"ResetMemoryData", [](Nest& n) { n.stream->ResetMemoryData(nullptr, 4); }},
      {"stream dict Put", [](Nest& n) { n.stream->Dict()->PutName("Type", "XObject"); }},
  };
  for (const auto& [label, change] : changes) {
    // A fresh tree for each change, so that a mark set by one cannot make the next one pass.
    Nest nest;
    change(nest);
    EXPECT_TRUE(nest.root->IsChanged()) << label;
    EXPECT_FALSE(nest.array->IsChanged() || nest.inner->IsChanged() || nest.stream->IsChanged())
        << label;
  }
}

TEST(ObjectModel, NoChangeNoMark) {
  Nest nest;
  CPDF_Obj* x = Find(nest.inner, "X");
  // Put has to notice that the value is the one it holds. Discarding the old value first would
  // destroy the new one as well, which the pointer check below would show.
  nest.inner->Put("X", x);  // already the stored value
  nest.inner->Remove("Missing");
  // The array has indexes 0 to 2, so 7 and -1 both lie outside it and must leave it as it was.
  nest.array->Drop(7);
  nest.array->Replace(-1, Int(1));
  EXPECT_FALSE(nest.root->IsChanged());
  EXPECT_EQ(Find(nest.inner, "X"), x);

  // A dictionary that nothing contains is its own outermost container, so the mark lands on it.
  CPDF_Owned<CPDF_DictObj> alone = MakeDict({});
  alone->SetChangedMark(false);
  alone->PutInt("A", 1);
  EXPECT_TRUE(alone->IsChanged());
}

TEST(ObjectModel, IndirectObjectsAreStoredAsReferences) {
  CPDF_ObjTable table(nullptr);
  CPDF_Owned<CPDF_DictObj> target = MakeDict({{"V", Int(7)}});
  // The wrapper keeps ownership until the number is known to be nonzero. Only then does release()
  // leave the object to the table.
  const uint32_t objnum = table.AddObject(target.get());
  ASSERT_NE(objnum, 0u);
  CPDF_DictObj* indirect = target.release();

  CPDF_Owned<CPDF_DictObj> holder = MakeDict({});
  // The object has a number, so Put stores a new reference to it instead of the object. That is
  // why its Container() stays null below, and why the same object can also go into the array.
  holder->Put("T", indirect, &table);
  const CPDF_RefObj* ref = AsRef(Find(holder.get(), "T"));
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->RefNum(), objnum);
  EXPECT_EQ(ref->RefGen(), 0u);
  EXPECT_EQ(ref->Table(), &table);
  EXPECT_EQ(FindTarget(holder.get(), "T"), indirect);
  EXPECT_EQ(indirect->Container(), nullptr);

  CPDF_Owned<CPDF_ArrayObj> array = MakeArray({});
  array->Push(indirect, &table);
  EXPECT_EQ(AsRef(At(array.get(), 0))->RefNum(), objnum);
  EXPECT_EQ(DictAt(array.get(), 0), indirect);

  // Discarding the holders leaves the indirect object with its table.
  holder.reset();
  array.reset();
  // Discard must do nothing to an object that a table holds; the lookup below still reads 7 from
  // it.
  Discard(indirect);
  EXPECT_EQ(IntAt(AsDict(table.ObjectAt(objnum)), "V"), 7);
}

TEST(ObjectModel, DirectObjectsHaveOneOwner) {
  CPDF_Owned<CPDF_DictObj> dict = MakeDict({{"A", Int(1)}});
  // A dictionary that held itself would be its own owner, so Put refuses and answers false.
  EXPECT_FALSE(dict->Put("Self", dict.get()));
  CPDF_Owned<CPDF_ArrayObj> array = MakeArray({});
  dict->Put("Arr", array.get());
  // The dictionary took the array over in Put, so the wrapper has to let go of it here; held is
  // now only borrowed.
  CPDF_ArrayObj* held = array.release();
  // Held already by the dictionary; storing it again would give it two owners.
  EXPECT_FALSE(held->Push(dict.get()));
  CPDF_Owned<CPDF_DictObj> other = MakeDict({});
  // Both values still belong to dict. A refusal must leave them there, as two owners would each
  // destroy the same object.
  EXPECT_FALSE(other->Put("Stolen", held));
  EXPECT_FALSE(other->Put("A", Find(dict.get(), "A")));
  EXPECT_FALSE(held->Push(held));
  EXPECT_EQ(Count(held), 0);
  EXPECT_EQ(Find(dict.get(), "Arr"), held);

  // Removed without discarding, the value belongs to the caller and may be stored again.
  CPDF_Obj* a = Find(dict.get(), "A");
  // The false keeps the removed value alive and clears its container, which is what lets the next
  // Put accept it.
  EXPECT_TRUE(dict->Remove("A", false));
  EXPECT_TRUE(other->Put("A", a));
  EXPECT_EQ(a->Container(), other.get());

  // Discarding what a container holds would leave the container with a dangling child.
  Discard(a);
  EXPECT_EQ(IntAt(other.get(), "A"), 1);
  CPDF_Owned<CPDF_NumberObj> number = CPDF_NumberObj::NewInt(2);
  // The wrapper is deliberately not released, so it and the dictionary point at the same number.
  // The reset below must see that the number has a container and leave it alone.
  other->Put("B", number.get());
  number.reset();
  EXPECT_EQ(IntAt(other.get(), "B"), 2);
}

TEST(ObjectModel, EntryOrderAfterRemovalAndReinsertion) {
  CPDF_Owned<CPDF_DictObj> dict = MakeDict({{"First", Int(1)}, {"Second", Int(2)}, {"Third", Int(3)}});
  // Removing "Second" frees the middle entry and "New" fills it, so the order becomes First, New,
  // Third and not First, Third, New.
  dict->Remove("Second");
  dict->PutInt("New", 4);
  EXPECT_EQ(KeysOf(dict.get()), (std::vector<std::string>{"First", "New", "Third"}));
  EXPECT_EQ(dict->EntryCount(), 3);

  // Replacing a value keeps its place; a renamed key takes the freed entry of the old one.
  dict->PutInt("First", 9);
  dict->RenameKey("New", "Renamed");
  EXPECT_EQ(KeysOf(dict.get()), (std::vector<std::string>{"First", "Renamed", "Third"}));
  EXPECT_EQ(IntAt(dict.get(), "Renamed"), 4);

  // Renaming onto an existing key discards that key's value.
  dict->RenameKey("Renamed", "Third");
  EXPECT_EQ(KeysOf(dict.get()), (std::vector<std::string>{"First", "Third"}));
  EXPECT_EQ(IntAt(dict.get(), "Third"), 4);
  // Renaming a key to itself must not count as renaming onto an existing key, or the value would
  // be discarded.
  dict->RenameKey("Third", "Third");
  EXPECT_EQ(IntAt(dict.get(), "Third"), 4);

  // AddEntry keeps a repeated key twice; lookups find the first.
  dict->AddEntry("First", Int(10));
  // The entries are now "First" with 9, "Third" with 4 and "First" with 10: three entries, two
  // different keys.
  EXPECT_EQ(dict->EntryCount(), 3);
  EXPECT_EQ(IntAt(dict.get(), "First"), 9);

  CPDF_Owned<CPDF_DictObj> other = MakeDict({{"B", Int(1)}, {"A", Int(2)}});
  // TakeAll drops the entries dict had and moves the others in without merging, so other ends up
  // empty and is marked as changed too.
  dict->TakeAll(other.get());
  EXPECT_EQ(KeysOf(dict.get()), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(other->EntryCount(), 0);
  EXPECT_TRUE(other->IsChanged());
  // Taking from itself must not empty the dictionary before its entries have been moved.
  dict->TakeAll(dict.get());
  EXPECT_EQ(dict->EntryCount(), 2);
}

TEST(ObjectModel, AccessorsAndTheirMissingAnswers) {
  CPDF_ObjTable table(nullptr);
  CPDF_Owned<CPDF_BoolObj> flag = CPDF_BoolObj::New(true);
  // The number is needed for "BoolRef" below. Number 99, named by "Dangling", is never given to an
  // object, and this table has no source to load it from.
  const uint32_t flagNum = table.AddObject(flag.get());
  flag.release();
  CPDF_Owned<CPDF_DictObj> dict = MakeDict({
      {"Name", Name("Foo")},
      {"Str", Text("abc")},
      {"Int", Int(3)},
      {"Big", Int(0x100000005LL)},
      {"Real", Real(2.9f)},
      {"Neg", Real(-2.9f)},
      {"Bool", CPDF_BoolObj::New(true).release()},
      {"BoolRef", Ref(&table, flagNum)},
      {"Dangling", Ref(&table, 99)},
      {"Arr4", MakeArray({Int(1), Int(2), Int(3), Int(4)}).release()},
      {"Arr5", MakeArray({Int(1), Int(2), Int(3), Int(4), Int(5)}).release()},
      {"Arr6", MakeArray({Int(2), Int(0), Int(0), Int(2), Int(5), Int(6)}).release()},
      {"Sub", MakeDict({{"K", Int(1)}}).release()},
  });
  const CPDF_DictObj* d = dict.get();

  struct Case {
    const char* key;
    int32_t intAt;
    float realAt;
    const char* textAt;
    bool hasDict;
    bool hasArray;
  };
  // Conversions cut toward zero: 2.9 gives 2 and -2.9 gives -2. "Big" is 2^32 + 5, and the int,
  // real and text accessors see only its low 32 bits, 5. A boolean answers 1 as an integer but 0
  // as a real, and IntAt follows the reference in "BoolRef".
  const Case cases[] = {
      {"Name", 0, 0, "Foo", false, false},     {"Str", 0, 0, "abc", false, false},
      {"Int", 3, 3.0f, "3", false, false},     {"Big", 5, 5.0f, "5", false, false},
      {"Real", 2, 2.9f, "2.9", false, false},  {"Neg", -2, -2.9f, "-2.9", false, false},
      {"Bool", 1, 0, "true", false, false},    {"BoolRef", 1, 0, "true", false, false},
      {"Dangling", 0, 0, "", false, false},    {"Missing", 0, 0, "", false, false},
      {"Arr4", 0, 0, "", false, true},         {"Sub", 0, 0, "", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntAt(d, c.key), c.intAt) << c.key;
    EXPECT_FLOAT_EQ(RealAt(d, c.key), c.realAt) << c.key;
    EXPECT_EQ(Str(TextAt(d, c.key)), c.textAt) << c.key;
    EXPECT_EQ(DictAt(d, c.key) != nullptr, c.hasDict) << c.key;
    EXPECT_EQ(ArrayAt(d, c.key) != nullptr, c.hasArray) << c.key;
    EXPECT_EQ(StreamAt(d, c.key), nullptr) << c.key;
    // A missing dictionary answers like a missing key.
    EXPECT_EQ(IntAt(nullptr, c.key), 0);
    EXPECT_EQ(TextAt(nullptr, c.key).GetLength(), 0);
    EXPECT_EQ(DictAt(nullptr, c.key), nullptr);
    EXPECT_EQ(FindTarget(nullptr, c.key), nullptr);
  }
  // The 64-bit accessor keeps the full value that the table above shows cut down to 5.
  EXPECT_EQ(Int64At(d, "Big"), 0x100000005LL);
  EXPECT_EQ(Str(CQZ_ByteStr(TextViewAt(d, "Name"))), "Foo");
  // TextAt writes the number out as "3", whereas the view answers empty for anything but stored
  // text.
  EXPECT_TRUE(TextViewAt(d, "Int").IsEmpty());

  // The fallback 7 can be neither true nor false, so it shows whether the stored value or the
  // fallback was answered.
  EXPECT_EQ(BoolAtOr(d, "Bool", 7), 1);
  EXPECT_EQ(BoolAtOr(d, "BoolRef", 7), 7);  // references are not followed here
  EXPECT_EQ(BoolAtOr(d, "Missing", 7), 7);
  EXPECT_EQ(IntAtOr(d, "Missing", 42), 42);
  EXPECT_EQ(IntAtOr(d, "Dangling", 42), 0);  // present, but cannot be followed
  EXPECT_EQ(Str(TextAtOr(d, "Missing", "fb")), "fb");
  // The fallback stands in for a missing key only; a missing dictionary gives empty text instead.
  EXPECT_EQ(Str(TextAtOr(nullptr, "Missing", "fb")), "");
  EXPECT_TRUE(HasKey(d, "Dangling"));
  EXPECT_EQ(FindTarget(d, "Dangling"), nullptr);
  EXPECT_EQ(TargetKind(Find(d, "BoolRef")), kPdfBool);
  EXPECT_EQ(TargetKind(Find(d, "Dangling")), kPdfNoKind);
  EXPECT_EQ(KindOf(nullptr), kPdfNoKind);

  // A rectangle needs exactly four numbers. Five give the zero rectangle, not one made of the
  // first four.
  const CPDF_Rect zero = RectAt(d, "Arr5");
  EXPECT_EQ(zero.left + zero.right + zero.bottom + zero.top, 0);
  const CPDF_Rect rect = RectAt(d, "Arr4");
  EXPECT_EQ(rect.left, 1);
  EXPECT_EQ(rect.bottom, 2);
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(rect.top, 4);
  // A matrix needs six numbers; any other count, like a missing dictionary, gives the identity and
  // not zeros.
  const CPDF_Matrix identity = MatrixAt(d, "Arr4");
  EXPECT_EQ(identity.a, 1);
  EXPECT_EQ(identity.d, 1);
  EXPECT_EQ(identity.e, 0);
  EXPECT_EQ(MatrixAt(d, "Arr6").f, 6);
  EXPECT_EQ(MatrixAt(nullptr, "Arr6").a, 1);

  const CPDF_ArrayObj* arr = ArrayAt(d, "Arr4");
  // With four elements the last index is 3, so 4 is the first one past the end.
  EXPECT_EQ(At(arr, 4), nullptr);
  EXPECT_EQ(At(arr, -1), nullptr);
  EXPECT_EQ(IntAt(arr, 9), 0);
  EXPECT_EQ(Count(nullptr), 0);
  EXPECT_EQ(DictAt(arr, 0), nullptr);
}

TEST(ObjectModel, ToDictRefusesAReferenceThatNamesItself) {
  CPDF_ObjTable table(nullptr);
  // The object's number is known only after AddObject, so the reference starts out at 0 and is
  // then pointed at itself.
  CPDF_Owned<CPDF_RefObj> self = CPDF_RefObj::New(&table, 0);
  const uint32_t objnum = table.AddObject(self.get());
  self.release()->Retarget(&table, objnum);
  EXPECT_EQ(ToDict(table.ObjectAt(objnum)), nullptr);
  // Other accessors stop at the reference-chain limit.
  EXPECT_EQ(Follow(table.ObjectAt(objnum)), nullptr);
  EXPECT_EQ(ToInt(table.ObjectAt(objnum)), 0);
}

TEST(ObjectModel, NumberTextRule) {
  struct Case {
    const char* text;
    bool isInteger;
    int64_t integer;
    double real;
  };
  // Only the column that matches isInteger is compared. A point makes the text a real; otherwise
  // reading stops at the first character that fits no number, so "12e3" is 12. The first sign
  // decides and later ones are skipped: "+-5.5" is 5.5. One past INT64_MAX answers 0 instead of
  // the limit, and so does INT64_MIN, although it would fit.
  const Case cases[] = {
      {"12e3", true, 12, 0},
      {"-.5", false, 0, -0.5},
      {"9223372036854775808", true, 0, 0},
      {"9223372036854775807", true, INT64_MAX, 0},
      {"-9223372036854775808", true, 0, 0},
      {"123", true, 123, 0},
      {"+7", true, 7, 0},
      {"-7", true, -7, 0},
      {"--5.5", false, 0, -5.5},
      {"+-5.5", false, 0, 5.5},
      {"4.", false, 0, 4.0},
      {"1.25", false, 0, 1.25},
      // Every fraction digit of well-formed text counts, as in a double.
      {"0.00000000001", false, 0, 1e-11},
      {"595.200012207", false, 0, 595.200012207},
      {"31.800000000000047", false, 0, 31.800000000000047},
      {"abc", true, 0, 0},
      {"", true, 0, 0},
  };
  for (const Case& c : cases) {
    const CPDF_NumberText number = CPDF_NumberText::Parse(c.text);
    EXPECT_EQ(number.isInteger, c.isInteger) << c.text;
    if (c.isInteger) {
      EXPECT_EQ(number.integer, c.integer) << c.text;
    } else {
      // The comparison is exact, so a result that went through a float would fail for values such
      // as 595.200012207.
      EXPECT_EQ(number.real, c.real) << c.text;
    }
  }
  const CPDF_Owned<CPDF_NumberObj> number = CPDF_NumberObj::NewFromText("-2.25");
  EXPECT_FALSE(number->IsInteger());
  EXPECT_EQ(Str(ToText(number.get())), "-2.25");
  // A real too small for the digits written comes out as plain "0", with neither an exponent nor a
  // trailing point.
  EXPECT_EQ(Str(ToText(CPDF_NumberObj::NewReal(1e-7f).get())), "0");
}

TEST(ObjectModel, NumberTextRuleInDouble) {
  struct Case {
    const char* text;
    double real;
  };
  // "1-2.5" runs 1, then 1 * 10 - 3 = 7, then 7 * 10 + 2 = 72, and the fraction makes it 72.5.
  // "1-0.00000000005" reaches 70 the same way, and its 5 is the eleventh fraction digit, so it is
  // dropped. The fifty-one digit texts would fit a double but stop at the largest float.
  const Case cases[] = {
      // The nearest double, not the nearest float (0.23999999f is 0.2399999946...).
      {"0.23999999", 0.23999999},
      {"-745.8898", -745.8898},
      {".125", 0.125},
      {"4.", 4},
      {"--5.5", -5.5},
      {"+-5.5", 5.5},
      // Every fraction digit counts, unlike the rule's ten.
      {"0.74999996875", 0.74999996875},
      {"0.00000000001", 1e-11},
      // Past the tenth only where the text is not well formed.
      {"1-0.00000000005", 70},
      {".", 0},
      // Not a digit: accumulated by the rule, "-" counting as -3 (1, 7, 72).
      {"1-2.5", 72.5},
      {"100000000000000000000000000000000000000000000000000.5", 3.4028234663852886e38},
      {"-100000000000000000000000000000000000000000000000000.5", -3.4028234663852886e38},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CPDF_NumberText::ParseRealInDouble(c.text), c.real) << c.text;
}

// A number object's float joins double arithmetic as the decimal the file wrote.
TEST(ObjectModel, WidenRealGivesTheDecimal) {
  // A plain cast of 0.001f gives 0.0010000000474974513, while WidenReal gives 0.001. The largest
  // float is the exception: it keeps its exact value, not the rounded decimal 3.4028235e38.
  const struct {
    float value;
    double wide;
  } cases[] = {
      {9.9626f, 9.9626},   {0.001f, 0.001},       {-333.33f, -333.33}, {-250.0f, -250.0},
      {16777216.0f, 16777216.0}, {3.4028235e38f, 3.4028234663852886e38},
      {1e-45f, 1e-45},
  };
  for (const auto& c : cases) EXPECT_EQ(CPDF_NumberText::WidenReal(c.value), c.wide) << c.value;
  // Infinity has no decimal to go through and must come out unchanged.
  EXPECT_TRUE(std::isinf(CPDF_NumberText::WidenReal(std::numeric_limits<float>::infinity())));
}

TEST(ObjectModel, StreamData) {
  // MakeStream passes true as the last argument of ReplaceData, which leaves "Filter" and
  // "DecodeParms" in place; the call with false further down removes both.
  CPDF_Owned<CPDF_StreamObj> stream = MakeStream(
      "hello", MakeDict({{"Filter", Name("FlateDecode")}, {"DecodeParms", MakeDict({}).release()}})
                   .release());
  uint8_t buffer[8] = {};
  // Offset 1 plus 4 bytes ends exactly at the size of 5. Offset 2 would end at 6, so the whole
  // read is refused instead of being shortened.
  EXPECT_TRUE(stream->ReadRaw(1, buffer, 4));
  EXPECT_EQ(std::memcmp(buffer, "ello", 4), 0);
  EXPECT_FALSE(stream->ReadRaw(2, buffer, 4));
  // UINT64_MAX + 2 wraps round to 1, so a bounds check that simply added offset and size would let
  // this read through.
  EXPECT_FALSE(stream->ReadRaw(UINT64_MAX, buffer, 2));
  EXPECT_EQ(Int64At(stream->Dict(), "Length"), 5);

  EXPECT_TRUE(stream->ReplaceData(reinterpret_cast<const uint8_t*>("xy"), 2, false));
  EXPECT_EQ(stream->RawSize(), 2u);
  EXPECT_EQ(IntAt(stream->Dict(), "Length"), 2);
  EXPECT_FALSE(HasKey(stream->Dict(), "Filter"));
  EXPECT_FALSE(HasKey(stream->Dict(), "DecodeParms"));

  // A null pointer with a size asks for that many zero bytes. The dictionary passed in replaces
  // the old one and receives the new "Length".
  EXPECT_TRUE(stream->ResetMemoryData(nullptr, 3, MakeDict({{"Type", Name("X")}}).release()));
  EXPECT_EQ(IntAt(stream->Dict(), "Length"), 3);
  EXPECT_EQ(Str(TextAt(stream->Dict(), "Type")), "X");
  EXPECT_TRUE(stream->ReadRaw(0, buffer, 3));
  // The OR is 0 only if all three bytes are. The buffer held letters from the read above, so the
  // zeros come from the stream.
  EXPECT_EQ(buffer[0] | buffer[1] | buffer[2], 0);

  // A stream without a dictionary gets one when its data are replaced.
  CPDF_Owned<CPDF_StreamObj> bare = CPDF_StreamObj::NewInMemory(nullptr, 0, nullptr);
  EXPECT_EQ(bare->Dict(), nullptr);
  EXPECT_TRUE(bare->ReplaceData(nullptr, 0, true));
  // The fallback -1 tells a missing "Length" from a stored 0.
  EXPECT_EQ(IntAtOr(bare->Dict(), "Length", -1), 0);
}

TEST(ObjectModel, FileBackedStream) {
  static const char kFile[] = "0123456789abcdef";
  IQZ_FileRead* file = NewMemoryRead(reinterpret_cast<const uint8_t*>(kFile), 16).release();
  ASSERT_NE(file, nullptr);
  // The stream covers 4 bytes from file offset 10, which are "abcd", and "Length" is written into
  // the dictionary it is given.
  CPDF_Owned<CPDF_StreamObj> stream =
      CPDF_StreamObj::NewFileBacked(file, nullptr, 10, 4, MakeDict({}).release(), 0, true);
  EXPECT_FALSE(stream->InMemory());
  EXPECT_EQ(IntAt(stream->Dict(), "Length"), 4);
  uint8_t buffer[4] = {};
  EXPECT_TRUE(stream->ReadRaw(0, buffer, 4));
  EXPECT_EQ(std::memcmp(buffer, "abcd", 4), 0);
  // The file does have an "e" after the "d", but a read must stop at the end of the stream, not at
  // the end of the file.
  EXPECT_FALSE(stream->ReadRaw(1, buffer, 4));

  // Equivalent goes by dictionary and data, so where the bytes are kept makes no difference.
  EXPECT_TRUE(Equivalent(stream.get(), MakeStream("abcd", MakeDict({{"Length", Int(4)}}).release()).get()));
  const CPDF_Owned<CPDF_Obj> copy = Duplicate(stream.get());
  ASSERT_NE(copy, nullptr);
  // The copy holds its own bytes, although the stream it was made from reads them from the file.
  EXPECT_TRUE(AsStream(copy.get())->InMemory());
  EXPECT_TRUE(Equivalent(copy.get(), stream.get()));

  // New data cannot stay tied to the file range, so the stream turns into one held in memory.
  EXPECT_TRUE(stream->ReplaceData(reinterpret_cast<const uint8_t*>("z"), 1, false));
  EXPECT_TRUE(stream->InMemory());
}

}  // namespace
