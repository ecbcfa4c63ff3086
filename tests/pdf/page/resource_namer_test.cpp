// Naming resources for written content: existing keys found by reference or equivalence, new
// "QZ" names probed or counted, objects made indirect on registration.
#include <gtest/gtest.h>

#include <string>

#include "pdf/colorspaces/color_space.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/doc_page_data.h"
#include "pdf/page/page_object.h"
#include "pdf/page/resource_namer.h"
#include "pdf/page/text_object.h"
#include "tests/pdf/page/content_test_page.h"

namespace {

// Keys of a dictionary in entry order, each followed by " " when more follow.
std::string Keys(const CPDF_DictObj* dict) {
  // The order matters to the tests: a new key is expected after those already there.
  std::string keys;
  CQZ_ByteStr key;
  for (int pos = dict ? dict->FirstEntry() : -1; pos >= 0;) {
    // Called for its effects only: it fills key and moves pos on, without which the loop would not
    // end.
    dict->NextEntry(pos, &key);
    if (!keys.empty()) keys += " ";
    keys += key.Data();
  }
  return keys;
}

// Uses the document without a check, so tests first assert that the page opened.
CPDF_ObjTable& Table(ContentPage& page) { return page.parser.Document()->Table(); }

// Makes the host hold more objects than the naming scans allow for.
void MakeLarge(CPDF_ParsedPage& page) {
  // Runs while the count equals the constant too, so it stops at one object more than
  // kLargeHostObjects.
  while (page.CountObjects() <= kLargeHostObjects)
    page.PushObject(CPDF_PageObject::Create(static_cast<int32_t>(PageObjectKind::kPath)));
}

// Given to several object numbers at once, which makes objects that are equivalent but not the
// same. That is how the tests tell a match by reference from one by equivalence.
constexpr char kFont[] = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>";

TEST(ResourceNaming, ExistingKeyOrNewEntry) {
  struct Case {
    const char* name;
    const char* resources;
    const char* category;
    int objnum;
    bool ofStreamDict;  // name the stream's dictionary instead
    const char* answer;
    // All keys of the category and not just the new one, so an entry added without need is
    // noticed.
    const char* keysAfter;
  };
  // In the case of two keys, Fb comes first and is equivalent to object 5, yet Fz is the answer: a
  // match by reference goes before one by equivalence. In the XObject cases object 7 is an image
  // and the listed object 6 a font, so a new name is needed. QZX1 and QZX3 are taken there, while
  // QZX02, QZX2a and QZC2 are not QZX followed by plain 2, so QZX2 is free.
  const Case cases[] = {
      {"found by reference", "<< /Font << /F1 5 0 R >> >>", kResFont, 5, false, "F1", "F1"},
      {"first of two keys", "<< /Font << /Fb 6 0 R /Fz 5 0 R /Fa 5 0 R >> >>", kResFont, 5,
       false, "Fz", "Fb Fz Fa"},
      {"equivalent object listed", "<< /Font << /F9 6 0 R >> >>", kResFont, 5, false, "F9",
       "F9"},
      {"gap filled", "<< /XObject << /QZX1 6 0 R /QZX3 6 0 R >> >>", kResXObject, 7, false,
       "QZX2", "QZX1 QZX3 QZX2"},
      {"only the exact form blocks a number",
       "<< /XObject << /QZX1 6 0 R /QZX02 6 0 R /QZX2a 6 0 R /QZC2 6 0 R /QZX3 6 0 R >> >>",
       kResXObject, 7, false, "QZX2", "QZX1 QZX02 QZX2a QZC2 QZX3 QZX2"},
      {"stream's dictionary lists the stream", "<< /XObject << /Im 7 0 R >> >>", kResXObject, 7,
       true, "Im", "Im"},
      {"category missing", "<< >>", kResShading, 5, false, "QZS1", "QZS1"},
      {"category not a dictionary", "<< /Pattern 12 >>", kResPattern, 5, false, "QZP1", "QZP1"},
      {"category is a stream", "<< /Font 7 0 R >>", kResFont, 5, false, "QZF1", "QZF1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentPage page({""}, c.resources,
                     {{5, kFont}, {6, kFont}, {7, "<< /Length 0 /Subtype /Image >>\nstream\n\nendstream"}});
    ASSERT_EQ(page.opened, 0);
    CPDF_Obj* object = Table(page).ObjectAt(static_cast<uint32_t>(c.objnum));
    CPDF_ResourceNamer namer(page.page);
    const CPDF_NamedResource named =
        namer.NameResource(c.ofStreamDict ? ToDict(object) : object, c.category, true);
    EXPECT_STREQ(named.name.Data(), c.answer);
    ASSERT_TRUE(named.object);
    // Equivalence and not identity, because object 6 may answer for object 5. When the stream's
    // dictionary was passed in, the result is still compared with the stream.
    EXPECT_TRUE(Equivalent(named.object, object));
    // Read from the page again, since a category that was missing or no dictionary is only put in
    // place by the naming.
    EXPECT_EQ(Keys(DictAt(page.page.Resources(), c.category)), c.keysAfter);
  }
}

TEST(ResourceNaming, PageWithoutResourcesGetsAnIndirectDictionary) {
  ContentPage page({""}, "", {{5, kFont}});
  ASSERT_EQ(page.opened, 0);
  CPDF_DictObj* pageDict = page.page.Dict();
  pageDict->Remove("Resources");
  // Binds the page again after the entry is removed, so that the host takes up the dictionary as
  // it now is.
  page.page.BindPage(page.parser.Document(), pageDict);
  ASSERT_FALSE(page.page.Resources());

  CPDF_ResourceNamer namer(page.page);
  CPDF_ExtParams half;
  half.fillAlpha = 0.5f;
  // With no resources and no previous state the answer is empty, and asking must not create the
  // dictionary as a side effect. The same null with resources present gives a full new dictionary
  // in the ExtGState tests.
  EXPECT_TRUE(namer.NameExtGState(nullptr, &half, true).IsEmpty());
  EXPECT_FALSE(HasKey(pageDict, "Resources"));

  const CPDF_NamedResource named = namer.NameResource(Table(page).ObjectAt(5), kResFont, true);
  EXPECT_STREQ(named.name.Data(), "QZF1");
  // Find gives the entry itself, so this shows that the page refers to its resources and does not
  // hold them directly.
  const CPDF_RefObj* ref = AsRef(Find(pageDict, "Resources"));
  ASSERT_TRUE(ref);
  // The object in the table and the one the host uses must be the same, or later names would go
  // into a dictionary the page does not refer to.
  EXPECT_EQ(Table(page).ObjectAt(ref->RefNum()), page.page.Resources());
  EXPECT_EQ(page.page.PageResources(), page.page.Resources());
  EXPECT_EQ(Keys(DictAt(page.page.Resources(), kResFont)), "QZF1");
}

TEST(ResourceNaming, LargeHostCountsBehindAPrefixNoKeyContains) {
  ContentPage page({""}, "<< /Font << /QZF0a 5 0 R >> /ExtGState << /GS1 << /ca 0.5 >> >> >>",
                   {{5, kFont}, {6, kFont}, {7, kFont}, {8, kFont}});
  ASSERT_EQ(page.opened, 0);
  // Done before the namer is made, so that it works on a large host from the start.
  MakeLarge(page.page);
  CPDF_ResourceNamer namer(page.page);
  std::string names;
  // QZF0a contains QZF0, so that prefix is refused and QZF1 is taken. The first name is the bare
  // prefix, and the next ones add a count to it: QZF11, QZF12.
  for (uint32_t objnum : {6u, 7u, 8u, 6u}) {
    names += namer.NameResource(Table(page).ObjectAt(objnum), kResFont, true).name.Data();
    names += " ";
  }
  // Object 6 is listed by reference when it comes again; 5 is equivalent but indirect, and
  // large hosts skip the equivalence scan for indirect objects.
  EXPECT_EQ(names, "QZF1 QZF11 QZF12 QZF1 ");

  // Holds the defaults, so the fill alpha is the one difference from the record below.
  const CPDF_ExtParams plain;
  CPDF_ExtParams half;
  half.fillAlpha = 0.5f;
  // The search is skipped: a new dictionary even though GS1 would match.
  EXPECT_STREQ(namer.NameExtGState(&plain, &half, true).Data(), "QZE0");
  // False asks for the search even on a large host. QZE0 now expresses the change as well, but GS1
  // is listed before it.
  EXPECT_STREQ(namer.NameExtGState(&plain, &half, false).Data(), "GS1");
}

TEST(ResourceNaming, RegistrationMakesChildrenIndirect) {
  ContentPage page({""}, "<< >>",
                   {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /F "
                        "/FontDescriptor << /Type /FontDescriptor /Flags 32 >> >>"},
                    {6, "<< /Length 0 /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 "
                        "/ColorSpace [/Indexed /DeviceRGB 0 <FF0000>] >>\nstream\n\nendstream"},
                    {7, "<< /Length 0 /Subtype /Image /ColorSpace /DeviceGray >>\nstream\n\nendstream"},
                    {8, "<< /Holder [/Separation /Spot /DeviceGray 9 0 R] >>"},
                    {9, "<< /FunctionType 2 /Domain [0 1] /N 1 >>"}});
  ASSERT_EQ(page.opened, 0);
  CPDF_ParsedPage& host = page.page;
  CPDF_ResourceNamer namer(host);

  namer.NameResource(Table(page).ObjectAt(5), kResFont, true);
  // The descriptor was written directly inside the font; naming the font has moved it to the table
  // and left a reference.
  EXPECT_TRUE(AsRef(Find(AsDict(Table(page).ObjectAt(5)), "FontDescriptor")));

  // An image's own colour space is listed too and the image refers to it.
  CPDF_DictObj* image = ToDict(Table(page).ObjectAt(6));
  EXPECT_STREQ(namer.NameResource(Table(page).ObjectAt(6), kResXObject, true).name.Data(),
               "QZX1");
  const CPDF_RefObj* spaceRef = AsRef(Find(image, "ColorSpace"));
  ASSERT_TRUE(spaceRef);
  // Kept for the rest of the test: later names go into this same dictionary, so the checks below
  // see them.
  const CPDF_DictObj* spaces = DictAt(host.Resources(), kResColorSpace);
  EXPECT_EQ(Keys(spaces), "QZC1");
  // Image and resources refer to one object number, so the space was not copied.
  EXPECT_EQ(AsRef(Find(spaces, "QZC1"))->RefNum(), spaceRef->RefNum());
  // A device name stays in the image.
  namer.NameResource(Table(page).ObjectAt(7), kResXObject, true);
  EXPECT_TRUE(AsName(Find(ToDict(Table(page).ObjectAt(7)), "ColorSpace")));
  // Still a single key: the gray image needed no entry for its colour space.
  EXPECT_EQ(Keys(spaces), "QZC1");

  // A direct space held elsewhere is moved to the table; its holder refers to it.
  CPDF_DictObj* holder = AsDict(Table(page).ObjectAt(8));
  // Taken before the naming, so that the object can be recognised once it has moved.
  CPDF_Obj* space = Find(holder, "Holder");
  EXPECT_STREQ(namer.NameResource(space, kResColorSpace, true).name.Data(), "QZC2");
  const CPDF_RefObj* held = AsRef(Find(holder, "Holder"));
  ASSERT_TRUE(held);
  // The same pointer as before: the space itself was moved, so pointers held to it stay good.
  EXPECT_EQ(Table(page).ObjectAt(held->RefNum()), space);
  EXPECT_EQ(Follow(Find(spaces, "QZC2")), space);
}

TEST(ResourceNaming, FontsAndColorSpaces) {
  // Missing is not among the resources, so its text falls back to a stock font, while F1 loads
  // from object 5. One page thus gives both kinds of font.
  ContentPage page({"BT /Missing 12 Tf (a) Tj ET BT /F1 12 Tf (b) Tj ET"},
                   "<< /Font << /F1 5 0 R >> /ColorSpace << /CS0 [/CalGray << /WhitePoint [1 1 1] >>] >> >>",
                   {{5, kFont}});
  ASSERT_EQ(page.opened, 0);
  CPDF_ParsedPage& host = page.Parse();
  ASSERT_EQ(Kinds(host), "T T");
  CPDF_ResourceNamer namer(host);
  const std::vector<CPDF_PageObject*> objects = Objects(host);
  const CPDF_Font* stock = objects[0]->textParams->font.Get();
  const CPDF_Font* listed = objects[1]->textParams->font.Get();
  ASSERT_TRUE(stock && listed);
  // Having no dictionary is what sets a stock font apart here: there is nothing to look for among
  // the listed fonts, so naming has to make one.
  ASSERT_FALSE(stock->FontDict());

  // A stock font gets one dictionary of its own, however often it is named.
  EXPECT_STREQ(namer.NameFont(*stock).Data(), "QZF1");
  EXPECT_STREQ(namer.NameFont(*stock).Data(), "QZF1");
  // Found by its own dictionary under the existing key.
  EXPECT_STREQ(namer.NameFont(*listed).Data(), "F1");
  const CPDF_DictObj* fonts = DictAt(host.Resources(), kResFont);
  // One new key after two calls for the stock font.
  EXPECT_EQ(Keys(fonts), "F1 QZF1");
  EXPECT_EQ(TextViewAt(DictAt(fonts, "QZF1"), "BaseFont"), CQZ_ByteView("Helvetica"));
  EXPECT_EQ(TextViewAt(DictAt(fonts, "QZF1"), "Subtype"), CQZ_ByteView("Type1"));

  CPDF_ColorSpaceCache& cache = CPDF_DocPageData::Get(host.Doc())->ColorSpaces();
  const struct {
    ColorFamily family;
    const char* name;
  } stockSpaces[] = {{ColorFamily::kDeviceGray, "DeviceGray"},
                     {ColorFamily::kDeviceRGB, "DeviceRGB"},
                     {ColorFamily::kDeviceCMYK, "DeviceCMYK"},
                     {ColorFamily::kPattern, "Pattern"}};
  // PDF lets these families be named directly in content, so the answer is the family name and no
  // resource is added.
  for (const auto& c : stockSpaces)
    EXPECT_STREQ(namer.NameColorSpace(*cache.GetStock(c.family)).Data(), c.name);
  CPDF_Owned<CPDF_NameObj> listedName = CPDF_NameObj::New("CS0");
  // Looks CS0 up in the host's resources, so the space comes from the listed array and can be
  // traced back to its key.
  CQZ_RetainPtr<CPDF_ColorSpace> cal = cache.GetColorSpace(listedName.get(), host.Resources());
  ASSERT_TRUE(cal);
  EXPECT_STREQ(namer.NameColorSpace(*cal).Data(), "CS0");
  // Neither the four stock names nor the listed space has added an entry.
  EXPECT_EQ(Keys(DictAt(host.Resources(), kResColorSpace)), "CS0");
}

}  // namespace
