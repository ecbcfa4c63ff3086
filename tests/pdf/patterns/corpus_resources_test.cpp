// The loaders over real files: every colour space, pattern and shading of the corpus sources
// (sound files) must load, and those of the broken files must do no harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf/colorspaces/color_space_cache.h"
#include "pdf/colorspaces/color_space_limits.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/parser.h"
#include "pdf/patterns/pattern_cache.h"

namespace {

namespace fs = std::filesystem;

// The counters rise when a resource is met, before its load is judged, so a test can tell an empty
// walk from a clean one. Failures collect as text, which lets one run name them all.
struct Tally {
  int spaces = 0;
  int shadings = 0;
  int patterns = 0;
  std::string failures;
};

// A colour space passes when the cache returns one and its default colour converts to RGB. Each
// miss appends to `tally.failures` instead of asserting, so the walk goes on.
void CheckSpace(CPDF_ColorSpaceCache& cache, const CPDF_Obj* obj, const CPDF_DictObj* resources,
                const std::string& where, Tally& tally) {
  ++tally.spaces;
  CQZ_RetainPtr<CPDF_ColorSpace> space = cache.GetColorSpace(obj, resources);
  if (!space) {
    tally.failures += where + " colour space; ";
    return;
  }
  // `DefaultValues` gets no length, so the buffer has the upper limit for components whatever the
  // space.
  float values[kMaxColorComponents];
  float r, g, b;
  space->DefaultValues(values);
  // Pattern spaces are exempt from the conversion check.
  if (space->Family() != ColorFamily::kPattern && !space->ToRGB(values, r, g, b)) {
    tally.failures += where + " colour space without conversion; ";
  }
}

// Loads every colour space (named in a `ColorSpace` resource dictionary or given to an image),
// pattern and shading among the first `maxObjects` objects of `doc`.
void WalkDocument(CPDF_Doc* doc, const std::string& file, uint32_t maxObjects, Tally& tally) {
  // `patterns` keeps a pointer to `spaces`, so `spaces` is declared first and destroyed last.
  CPDF_ColorSpaceCache spaces(doc);
  CPDF_PatternCache patterns(doc, &spaces);
  const uint32_t last = std::min(doc->Table().LastObjNum(), maxObjects);
  for (uint32_t objnum = 1; objnum <= last; ++objnum) {
    CPDF_Obj* obj = doc->Table().ObjectAt(objnum);
    const CPDF_DictObj* dict = ToDict(obj);
    if (!dict) continue;
    const std::string where = file + " " + std::to_string(objnum);
    const CPDF_DictObj* named = DictAt(dict, "ColorSpace");
    // Without a `ColorSpace` dictionary the loop starts at -1 and is skipped; otherwise
    // `NextEntry` moves `pos` on, as the loop has no step of its own.
    for (int pos = named ? named->FirstEntry() : -1; pos >= 0;) {
      CQZ_ByteStr key;
      const CPDF_Obj* value = named->NextEntry(pos, &key);
      CheckSpace(spaces, value, dict, where + " /" + key.Data(), tally);
    }
    if (TextView(Find(dict, "Subtype")) == "Image" && HasKey(dict, "ColorSpace")) {
      CheckSpace(spaces, Find(dict, "ColorSpace"), nullptr, where + " image", tally);
    }
    if (HasKey(dict, "ShadingType")) {
      ++tally.shadings;
      // `true` says that the object is the shading itself, not a pattern that refers to one. The
      // object is passed rather than `dict`, as mesh data sits in the stream.
      CQZ_RetainPtr<CPDF_Pattern> pattern = patterns.GetPattern(obj, true, CQZ_Affine());
      const auto* shading = static_cast<const CPDF_ShadingPattern*>(pattern.Get());
      CQZ_BoxF box;
      // The result is ignored: the call is there to run the mesh reader, even over a shading that
      // did not load.
      if (shading) shading->MeshBounds(CQZ_Affine(), &box);
      if (!shading || !shading->IsLoaded()) tally.failures += where + " shading; ";
    }
    if (HasKey(dict, "PatternType")) {
      ++tally.patterns;
      CQZ_RetainPtr<CPDF_Pattern> pattern = patterns.GetPattern(obj, false, CQZ_Affine());
      if (!pattern) tally.failures += where + " pattern; ";
      // A shading pattern can come back non-null and still be unloaded, so it needs this second
      // check; a tiling pattern only has to exist.
      if (pattern && pattern->Kind() == PatternKind::kShading &&
          !static_cast<const CPDF_ShadingPattern*>(pattern.Get())->IsLoaded()) {
        tally.failures += where + " shading pattern; ";
      }
    }
  }
}

std::vector<fs::path> PdfFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".pdf") files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting keeps failure texts comparable between runs.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(CorpusResources, SourcesLoadEverySpacePatternAndShading) {
  const fs::path dir = fs::path(ORBL_SHARED_DIR) / "corpus" / "sources";
  if (!fs::exists(dir)) GTEST_SKIP() << "no corpus";
  Tally tally;
  for (const fs::path& path : PdfFiles(dir)) {
    CPDF_Parser parser;
    ASSERT_EQ(parser.LoadFromPath(path.u16string()), CPDF_Parser::kSuccess) << path;
    WalkDocument(parser.Document(), path.filename().string(), UINT32_MAX, tally);
  }
  // Comparing with an empty string makes a failing run print the whole list.
  EXPECT_EQ(tally.failures, "");
  EXPECT_GT(tally.spaces, 0);
  EXPECT_GT(tally.shadings, 0);
  EXPECT_GT(tally.patterns, 0);
}

// Broken files load what they can; nothing may crash, hang or run away with memory.
TEST(CorpusResources, BrokenFilesDoNoHarm) {
  const fs::path dir = fs::path(ORBL_SHARED_DIR) / "robustness" / "qpdf-tests";
  if (!fs::exists(dir)) GTEST_SKIP() << "no robustness files";
  Tally tally;
  int opened = 0;
  for (const fs::path& path : PdfFiles(dir)) {
    SCOPED_TRACE(path.filename().string());
    CPDF_Parser parser;
    if (parser.LoadFromPath(path.u16string()) != CPDF_Parser::kSuccess) continue;
    ++opened;
    // Failures in `tally` are not checked here, and the object limit bounds the work per file.
    WalkDocument(parser.Document(), path.filename().string(), 3000, tally);
  }
  // Guards against passing because no file opened.
  EXPECT_GT(opened, 0);
  EXPECT_GT(tally.spaces, 0);
}

}  // namespace
