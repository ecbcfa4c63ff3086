// Duplicate, Equivalent and text decoding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/grow_buf.h"
#include "base/memory_read.h"
#include "fake_object_source.h"
#include "pdf/objects/stream_data_decoder.h"
#include "pdf/objects/text_string.h"

namespace {

// Answers fixed bytes for every stream, as the reader's decoder would for decrypted or
// decoded data.
class FixedDecoder final : public IPDF_StreamDataDecoder {
 public:
  explicit FixedDecoder(std::string bytes) : bytes_(std::move(bytes)) {}
  // Both the stream and the requested form are ignored when choosing the bytes. The form is only
  // recorded, so a test can check afterwards whether the caller asked for raw or decoded data.
  bool ReadStreamData(const CPDF_StreamObj&, bool raw, CQZ_GrowBuf& out) const override {
    lastRaw = raw;
    return out.AppendBytes(bytes_.data(), bytes_.size());
  }
  // Mutable because ReadStreamData is const but still has to record its last request.
  mutable bool lastRaw = false;

 private:
  std::string bytes_;
};

// Copies by length rather than up to a terminator, so zero units inside the text survive. The case
// that expects three zero characters depends on this.
std::u16string Wide(const CQZ_WideStr& text) {
  return std::u16string(text.Data(), static_cast<size_t>(text.GetLength()));
}

TEST(Duplicate, CopiesEveryKindKeepingOrderAndFlags) {
  CPDF_Owned<CPDF_DictObj> dict = MakeDict({
      {"Z", Real(0.5f)},
      {"A", CPDF_StringObj::New("\x01\x02", true).release()},
      {"M", MakeArray({Int(-3), Name("N"), CPDF_NullObj::New().release(),
                       CPDF_BoolObj::New(false).release()})
                .release()},
      {"S", MakeStream("data", MakeDict({{"Length", Int(4)}}).release()).release()},
      {"R", Ref(nullptr, 12)},
  });
  const CPDF_Owned<CPDF_Obj> copy = Duplicate(dict.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), dict.get());
  EXPECT_TRUE(Equivalent(copy.get(), dict.get()));
  const CPDF_DictObj* d = AsDict(copy.get());
  CQZ_ByteStr key;
  std::string order;
  // NextEntry moves pos forward itself, and a negative position ends the walk, so the loop header
  // has no step.
  for (int pos = d->FirstEntry(); pos >= 0;) {
    d->NextEntry(pos, &key);
    order += key.Data();
  }
  // This is the order of insertion. A copy that sorted its keys would give AMRSZ.
  EXPECT_EQ(order, "ZAMSR");
  EXPECT_TRUE(AsString(Find(d, "A"))->IsHex());
  // The reference was built with a null table, so this also shows that a plain copy carries a
  // reference over without resolving it.
  EXPECT_EQ(AsRef(Find(d, "R"))->RefNum(), 12u);
  EXPECT_NE(StreamAt(d, "S"), StreamAt(dict.get(), "S"));
  // A nested copy must point to the new dictionary as its container, not to the one it was copied
  // from.
  EXPECT_EQ(Find(d, "M")->Container(), d);
}

TEST(Duplicate, SelfReferenceIsExpandedOnce) {
  CPDF_ObjTable table(nullptr);
  CPDF_Owned<CPDF_DictObj> dict = MakeDict({{"V", Int(1)}});
  const uint32_t objnum = table.AddObject(dict.get());
  // The table holds the object from here on, so the owning pointer has to let go of it or it would
  // be freed twice.
  CPDF_DictObj* indirect = dict.release();
  indirect->PutRef("Self", &table, objnum);

  const CPDF_Owned<CPDF_Obj> plain = Duplicate(indirect);
  EXPECT_EQ(AsRef(Find(AsDict(plain.get()), "Self"))->RefNum(), objnum);

  // With true, references are replaced by copies of their targets. The outer copy's Self becomes a
  // dictionary, and the Self inside that one stays a reference, which is what ends the recursion.
  const CPDF_Owned<CPDF_Obj> deep = Duplicate(indirect, true);
  const CPDF_DictObj* expanded = AsDict(Find(AsDict(deep.get()), "Self"));
  ASSERT_NE(expanded, nullptr);
  // The expanded copy is a direct object, although the object it was copied from has a number in
  // the table.
  EXPECT_FALSE(expanded->IsIndirect());
  EXPECT_EQ(IntAt(expanded, "V"), 1);
  const CPDF_RefObj* again = AsRef(Find(expanded, "Self"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->RefNum(), objnum);
}

TEST(Duplicate, ReferencesThatCannotBeFollowedAreDropped) {
  CPDF_ObjTable table(nullptr);
  CPDF_Owned<CPDF_ArrayObj> array = MakeArray({Int(1), Ref(&table, 99), Int(2)});
  const CPDF_Owned<CPDF_Obj> copy = Duplicate(array.get(), true);
  ASSERT_EQ(Count(AsArray(copy.get())), 2);
  // The dropped reference leaves no null behind: [1, ref 99, 2] becomes [1, 2], so the 2 moves
  // from index 2 to index 1.
  EXPECT_EQ(IntAt(AsArray(copy.get()), 1), 2);
  // At the top level there is no container to drop the reference from, so the whole result is
  // null.
  EXPECT_EQ(Duplicate(CPDF_Owned<CPDF_Obj>(Ref(&table, 99)).get(), true), nullptr);
}

TEST(Duplicate, EncryptedFileStreamNeedsTheDecoder) {
  static const uint8_t kFile[] = "xxxxSECRETxxxx";
  IQZ_FileRead* file = NewMemoryRead(kFile, sizeof(kFile)).release();
  // The crypto handler is only carried, never called, by the objects: any address marks the
  // stream as encrypted.
  auto* crypto = reinterpret_cast<CPDF_CryptoHandler*>(&file);
  // Offset 4 and size 6 select SECRET, just past the four leading x bytes.
  CPDF_Owned<CPDF_StreamObj> stream =
      CPDF_StreamObj::NewFileBacked(file, crypto, 4, 6, MakeDict({}).release(), 0, true);
  EXPECT_EQ(Duplicate(stream.get()), nullptr);
  CPDF_Owned<CPDF_ArrayObj> holder = MakeArray({Int(1)});
  holder->Push(stream.release());
  // Unlike a reference that cannot be followed, a stream that cannot be copied fails the whole
  // container instead of being left out of it.
  EXPECT_EQ(Duplicate(holder.get()), nullptr);

  const FixedDecoder decoder("plain");
  const CPDF_Owned<CPDF_Obj> copy = Duplicate(holder.get(), false, &decoder);
  ASSERT_NE(copy, nullptr);
  // Copying asks the decoder for the raw form; DecodedText, tested further down, asks for the
  // decoded one.
  EXPECT_TRUE(decoder.lastRaw);
  const CPDF_StreamObj* plain = StreamAt(AsArray(copy.get()), 1);
  ASSERT_NE(plain, nullptr);
  // The copy holds the decoder's bytes in memory and carries no crypto handler, so its data is no
  // longer marked as encrypted.
  EXPECT_TRUE(plain->InMemory());
  EXPECT_EQ(plain->CryptoHandler(), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain->MemoryData()), plain->RawSize()),
            "plain");
}

TEST(Equivalent, Rules) {
  CPDF_ObjTable table(nullptr);
  CPDF_Owned<CPDF_DictObj> target = MakeDict({{"A", Int(1)}});
  const uint32_t objnum = table.AddObject(target.get());
  CPDF_DictObj* named = target.release();

  struct Case {
    const char* label;
    CPDF_Owned<CPDF_Obj> a;
    CPDF_Owned<CPDF_Obj> b;
    bool equivalent;
  };
  // Wraps a builder's raw pointer so that the case table frees the object.
  auto own = [](CPDF_Obj* obj) { return CPDF_Owned<CPDF_Obj>(obj); };
  // Object 5 exists in no table here, so the two cases using it show that references are compared
  // by number and generation without being resolved. A reference compared with another kind of
  // object is followed first, also inside nested arrays.
  Case cases[] = {
      {"integer vs real", own(Int(1)), own(Real(1.0f)), false},
      {"equal integers", own(Int(1)), own(Int(1)), true},
      {"reals", own(Real(0.25f)), own(Real(0.25f)), true},
      {"hex flag ignored", own(CPDF_StringObj::New("ab", true).release()), own(Text("ab")), true},
      {"string vs name", own(Text("ab")), own(Name("ab")), false},
      {"reference vs target", own(Ref(&table, objnum)), own(MakeDict({{"A", Int(1)}}).release()),
       true},
      {"target vs reference", own(MakeDict({{"A", Int(1)}}).release()), own(Ref(&table, objnum)),
       true},
      {"dangling reference", own(Ref(&table, 77)), own(Int(0)), false},
      {"references by number", own(Ref(&table, 5)), own(Ref(nullptr, 5)), true},
      {"references by generation", own(Ref(&table, 5)),
       own(CPDF_RefObj::New(&table, 5, 1).release()), false},
      {"dict order ignored",
       own(MakeDict({{"A", Int(1)}, {"B", Int(2)}}).release()),
       own(MakeDict({{"B", Int(2)}, {"A", Int(1)}}).release()), true},
      {"dict extra key", own(MakeDict({{"A", Int(1)}}).release()),
       own(MakeDict({{"A", Int(1)}, {"B", Int(2)}}).release()), false},
      {"array counts", own(MakeArray({Int(1)}).release()),
       own(MakeArray({Int(1), Int(1)}).release()), false},
      {"nested arrays", own(MakeArray({MakeArray({Ref(&table, objnum)}).release()}).release()),
       own(MakeArray({MakeArray({MakeDict({{"A", Int(1)}}).release()}).release()}).release()),
       true},
      {"nulls", own(CPDF_NullObj::New().release()), own(CPDF_NullObj::New().release()), true},
      {"null object vs nothing", own(CPDF_NullObj::New().release()), nullptr, false},
      {"streams", own(MakeStream("abc").release()), own(MakeStream("abc").release()), true},
      {"stream bytes", own(MakeStream("abc").release()), own(MakeStream("abd").release()), false},
      {"stream dicts", own(MakeStream("abc", MakeDict({{"Type", Name("X")}}).release()).release()),
       own(MakeStream("abc").release()), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Equivalent(c.a.get(), c.b.get()), c.equivalent) << c.label;
  }
  // Two absent objects are equivalent, while the table above shows that a null object and an
  // absent one are not.
  EXPECT_TRUE(Equivalent(nullptr, nullptr));
  EXPECT_TRUE(Equivalent(named, named));
}

TEST(DecodedText, TextStrings) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  // Strings with zero bytes inside need an explicit length, or they would end at the first zero.
  // In the first case the units 001B 0065 006E 001B form an escape that is removed, leaving A and
  // B. In single-byte text 0x1B is an ordinary character instead, U+02D9, and a lone 0xFE is too
  // short to be a byte order mark.
  const Case cases[] = {
      {std::string("\xFE\xFF\x00\x41\x00\x1B\x00\x65\x00\x6E\x00\x1B\x00\x42", 14), u"AB"},
      {"\xFE\xFF", u""},
      {std::string("\xFE\xFF\x00", 3), u""},
      {std::string("\xFF\xFE\x41\x00\x42\x00", 6), u"AB"},
      // After 0xFF 0xFE a zero third byte means big-endian units after all.
      {std::string("\xFF\xFE\x00\x41", 4), u"A"},
      // An escape that is never closed drops the rest; an odd last byte is ignored.
      {std::string("\xFE\xFF\x00\x41\x00\x1B\x00\x42\x00", 9), u"A"},
      {"\xFE", u"\u00FE"},
      {"A\x80\xA0\x18\x1B\xE9", u"A\u2022\u20AC\u02D8\u02D9\u00E9"},
      {"\x7F\x9F\xAD", std::u16string(3, u'\0')},
      {"\x93\x94\x8A", u"\uFB01\uFB02\u2212"},
  };
  for (const Case& c : cases) {
    const CQZ_ByteView bytes(c.bytes.data(), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(Wide(DecodeTextString(bytes)), c.text) << c.bytes;
    // The same bytes go through a string object too, so both entry points must agree.
    const CPDF_Owned<CPDF_StringObj> string = CPDF_StringObj::New(bytes);
    EXPECT_EQ(Wide(DecodedText(string.get())), c.text) << c.bytes;
  }
}

TEST(DecodedText, OtherKinds) {
  CPDF_ObjTable table(nullptr);
  CPDF_Owned<CPDF_StringObj> string = CPDF_StringObj::New("text");
  const uint32_t objnum = table.AddObject(string.get());
  string.release();
  // Names use the same single-byte table as strings: 0x80 becomes the bullet U+2022.
  EXPECT_EQ(Wide(DecodedText(CPDF_Owned<CPDF_Obj>(Name("N\x80")).get())), u"N\u2022");
  // References are not followed.
  EXPECT_EQ(Wide(DecodedText(CPDF_Owned<CPDF_Obj>(Ref(&table, objnum)).get())), u"");
  EXPECT_EQ(Wide(DecodedText(CPDF_Owned<CPDF_Obj>(Int(5)).get())), u"");
  EXPECT_EQ(Wide(DecodedText(nullptr)), u"");

  const CPDF_Owned<CPDF_StreamObj> plain = MakeStream("js()");
  // Without a Filter entry the bytes in memory are the text, so no decoder is needed.
  EXPECT_EQ(Wide(DecodedText(plain.get())), u"js()");
  const CPDF_Owned<CPDF_StreamObj> packed =
      MakeStream("x\x9c", MakeDict({{"Filter", Name("FlateDecode")}}).release());
  // With a filter and no decoder the result is empty, not the packed bytes read as text.
  EXPECT_EQ(Wide(DecodedText(packed.get())), u"");
  const FixedDecoder decoder(std::string("\xFE\xFF\x00\x4A", 4));
  // The decoder's output is itself decoded as a text string: FE FF marks big-endian units, and
  // 004A is J.
  EXPECT_EQ(Wide(DecodedText(packed.get(), &decoder)), u"J");
  EXPECT_FALSE(decoder.lastRaw);
}

}  // namespace
