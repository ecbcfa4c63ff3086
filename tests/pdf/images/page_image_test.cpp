/*
 * Checks how CPDF_PageImage tells a mask from a colour image, and who keeps an image and its
 * stream alive. An image made from an XObject points at the document's stream, while an inline one
 * takes over the stream it is given and frees it with itself. CPDF_ImageCache hands out one shared
 * image per document stream, and ReleaseImage gives up the cache's hold only when nobody else has
 * one. FreeWatch counts the frees that prove it.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/images/image_cache.h"
#include "pdf/images/page_image.h"
#include "tests/pdf/colorspaces/fixture_doc.h"
#include "tests/pdf/colorspaces/free_watch.h"

namespace {

// ImageMask true makes a mask even beside a ColorSpace. Without that flag a missing ColorSpace
// makes one too, unless JPXDecode is among the filters, alone or in an array.
TEST(PageImageTest, MaskTestOnXObjects) {
  struct {
    const char* name;
    std::string entries;
    bool mask;
  } cases[] = {
      {"ColorImage", "/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
       false},
      {"NoColorSpace", "/Subtype /Image /Width 1 /Height 1 /BitsPerComponent 1", true},
      {"ImageMaskTrue", "/Subtype /Image /Width 1 /Height 1 /ImageMask true /ColorSpace /DeviceGray",
       true},
      {"ImageMaskFalse",
       "/Subtype /Image /Width 1 /Height 1 /ImageMask false /ColorSpace /DeviceGray", false},
      {"ImageMaskByReference", "/Subtype /Image /ImageMask 5 0 R /ColorSpace /DeviceGray", true},
      // JPEG 2000 data bring their own colour space: no mask without ImageMask.
      {"JpxWithoutColorSpace", "/Subtype /Image /Width 1 /Height 1 /Filter /JPXDecode", false},
      {"JpxInFilterArray", "/Subtype /Image /Filter [/FlateDecode /JPXDecode]", false},
      {"JpxImageMask", "/Subtype /Image /Filter /JPXDecode /ImageMask true", true},
      // The abbreviations belong to inline images only.
      {"AbbreviatedKeysOnXObject", "/Subtype /Image /CS /RGB", true},
  };
  for (const auto& c : cases) {
    FixtureDoc fixture;
    fixture.Stream(4, c.entries, "\xFF").Object(5, "true");
    ASSERT_NE(fixture.Open(), nullptr);
    CQZ_RetainPtr<CPDF_PageImage> image = CPDF_PageImage::FromXObject(fixture.StreamObj(4));
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->IsMask(), c.mask) << c.name;
    EXPECT_FALSE(image->IsInline()) << c.name;
    EXPECT_EQ(image->Stream(), fixture.StreamObj(4)) << c.name;
  }
}

// Values are written as names, so the boolean mask flag needs its own parameter, and it goes in
// under the short key IM. release() gives up the dictionary here, so the new stream has to take it
// over.
CPDF_Owned<CPDF_StreamObj> InlineStream(std::initializer_list<std::pair<const char*, const char*>> names,
                                        bool imageMask) {
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  for (const auto& [key, value] : names) dict->PutName(key, value);
  if (imageMask) dict->PutBool("IM", true);
  return CPDF_StreamObj::NewInMemory(nullptr, 0, dict.release());
}

TEST(PageImageTest, InlineImagesUseAbbreviationsAndOwnTheirStream) {
  struct {
    const char* name;
    CPDF_Owned<CPDF_StreamObj> stream;
    bool mask;
  } cases[] = {
      {"ShortColorSpace", InlineStream({{"CS", "RGB"}}, false), false},
      {"LongColorSpace", InlineStream({{"ColorSpace", "DeviceGray"}}, false), false},
      {"NoColorSpace", InlineStream({{"F", "AHx"}}, false), true},
      {"ShortImageMask", InlineStream({{"CS", "G"}}, true), true},
  };
  for (auto& c : cases) {
    // Taken before the move empties c.stream; the pointer later identifies the stream and lets the
    // watch follow it.
    CPDF_StreamObj* stream = c.stream.get();
    CQZ_RetainPtr<CPDF_PageImage> image = CPDF_PageImage::FromInline(std::move(c.stream));
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_TRUE(image->IsInline()) << c.name;
    EXPECT_EQ(image->Stream(), stream) << c.name;
    EXPECT_EQ(image->IsMask(), c.mask) << c.name;
    // The image owns the stream: it goes with the image.
    FreeWatch watch(stream);
    image.Reset();
    EXPECT_EQ(watch.freed, 1) << c.name;
  }
}

TEST(ImageCacheTest, OneImagePerStreamWithObjectNumber) {
  FixtureDoc fixture;
  fixture.Stream(4, "/Subtype /Image /ColorSpace /DeviceGray", "\x00")
      .Stream(5, "/Subtype /Image /ImageMask true", "\x00");
  CPDF_Doc* doc = fixture.Open();
  ASSERT_NE(doc, nullptr);
  CPDF_ImageCache cache(doc);
  CQZ_RetainPtr<CPDF_PageImage> first = cache.GetImage(fixture.StreamObj(4));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.GetImage(fixture.StreamObj(4)), first);
  CQZ_RetainPtr<CPDF_PageImage> mask = cache.GetImage(fixture.StreamObj(5));
  ASSERT_NE(mask, nullptr);
  EXPECT_NE(mask, first);
  EXPECT_TRUE(mask->IsMask());
  EXPECT_FALSE(first->IsMask());

  // This stream was made in memory and has no object number to be cached under, so the cache
  // answers null, as it does for a null stream.
  CPDF_Owned<CPDF_StreamObj> direct = CPDF_StreamObj::NewInMemory(nullptr, 0, nullptr);
  EXPECT_EQ(cache.GetImage(direct.get()), nullptr);
  EXPECT_EQ(cache.GetImage(nullptr), nullptr);

  // Kept while held elsewhere; freed when the cache's hold is the last.
  cache.ReleaseImage(first.Get());
  EXPECT_EQ(cache.GetImage(fixture.StreamObj(4)), first);
  // The raw pointer stays valid after first.Reset() because the cache still holds the image. The
  // watch has to be in place before ReleaseImage, which drops that last hold and frees the image.
  const CPDF_PageImage* raw = first.Get();
  first.Reset();
  FreeWatch watch(raw);
  cache.ReleaseImage(raw);
  EXPECT_EQ(watch.freed, 1);
}

}  // namespace
