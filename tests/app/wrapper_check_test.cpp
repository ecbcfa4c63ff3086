/*
 * Checks how WrapperResult classifies a document by the Wrapper entry of its trailer. Trailer
 * builds a small in-memory trailer for each row of the table, so no PDF file is parsed. The
 * verdict depends first on the form of the entry and then on the Type inside its dictionary.
 */
#include "app/wrapper_check.h"

#include <gtest/gtest.h>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"

namespace {

enum class Form { kAbsent, kDict, kStreamDict, kName, kNumber };

// A trailer whose `Wrapper` entry has the given form; a dictionary (of its own or of a stream)
// gets `Type` as a name, or as a string when `typeAsString`, unless `type` is null.
CPDF_Owned<CPDF_DictObj> Trailer(Form form, const char* type, bool typeAsString) {
  CPDF_Owned<CPDF_DictObj> trailer = CPDF_DictObj::New();
  // Keeps the trailer from being empty, so kAbsent tests a missing entry and not an empty
  // dictionary.
  trailer->PutInt("Size", 4);
  // Built for every form but handed on only by the two dictionary forms.
  CPDF_Owned<CPDF_DictObj> wrapper = CPDF_DictObj::New();
  if (type) {
    typeAsString ? wrapper->PutText("Type", type) : wrapper->PutName("Type", type);
  }
  switch (form) {
    case Form::kAbsent:
      break;
    case Form::kDict:
      trailer->Put("Wrapper", std::move(wrapper));
      break;
    case Form::kStreamDict:
      // release() gives up the local ownership, leaving the dictionary to the stream. The stream
      // has no data, as only its dictionary matters here.
      trailer->Put("Wrapper", CPDF_StreamObj::NewInMemory(nullptr, 0, wrapper.release()));
      break;
    case Form::kName:
      // The matching text stands in the wrong place: a name is no dictionary, so the expected
      // result is still nullopt.
      trailer->PutName("Wrapper", "TarvoOrbilinkDRM");
      break;
    case Form::kNumber:
      trailer->PutInt("Wrapper", 5);
      break;
  }
  return trailer;
}

TEST(WrapperCheckTest, DecisionTable) {
  const struct {
    const char* name;
    Form form;
    const char* type;
    bool typeAsString;
    // nullopt means no wrapper dictionary was found. A Type that matches in full, ignoring case,
    // gives kProtectedOrbilink; any other dictionary, even one without a Type, gives
    // kOtherSecurity.
    std::optional<ConvertResult> expected;
  } cases[] = {
      {"no-wrapper", Form::kAbsent, nullptr, false, std::nullopt},
      {"drm", Form::kDict, "TarvoOrbilinkDRM", false, kProtectedOrbilink},
      {"drm-mixed-case", Form::kDict, "tARVOorbilinkdrm", false, kProtectedOrbilink},
      {"drm-as-string", Form::kDict, "TarvoOrbilinkDRM", true, kProtectedOrbilink},
      {"drm-in-stream", Form::kStreamDict, "TarvoOrbilinkDRM", false, kProtectedOrbilink},
      {"drm-longer", Form::kDict, "TarvoOrbilinkDRMx", false, kOtherSecurity},
      {"drm-shorter", Form::kDict, "TarvoOrbilinkDR", false, kOtherSecurity},
      {"other-type", Form::kDict, "SomeOtherDRM", false, kOtherSecurity},
      {"other-in-stream", Form::kStreamDict, "SomeOtherDRM", false, kOtherSecurity},
      {"no-type", Form::kDict, nullptr, false, kOtherSecurity},
      {"wrapper-is-a-name", Form::kName, nullptr, false, std::nullopt},
      {"wrapper-is-a-number", Form::kNumber, nullptr, false, std::nullopt},
  };
  for (const auto& c : cases) {
    const CPDF_Owned<CPDF_DictObj> trailer = Trailer(c.form, c.type, c.typeAsString);
    EXPECT_EQ(WrapperResult(trailer.get()), c.expected) << c.name;
  }
  EXPECT_EQ(WrapperResult(nullptr), std::nullopt) << "no trailer";
}

}  // namespace
