/*
 * Runs a table of source paths through both proposal functions: the full path next to the source,
 * and the bare file name.
 */
#include "app/target_names.h"

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace {

// The .pdf ending is dropped in either case and _converted.pdf is appended in lower case, so
// report.v2.PDF becomes report.v2_converted.pdf. A source with an empty name, such as /docs/,
// still gets the suffix alone.
TEST(TargetNamesTest, Proposals) {
  const struct {
    std::u16string_view source;
    std::u16string_view path;  // after the source Browse
    std::u16string_view name;  // offered by the target Browse and --out-dir
  } cases[] = {
      {u"/d/a.b/report.pdf", u"/d/a.b/report_converted.pdf", u"report_converted.pdf"},
      {u"/docs/report.pdf", u"/docs/report_converted.pdf", u"report_converted.pdf"},
      {u"/docs/report.v2.PDF", u"/docs/report.v2_converted.pdf", u"report.v2_converted.pdf"},
      // A period in a folder name is not an extension.
      {u"/d/a.b/report", u"/d/a.b/report_converted.pdf", u"report_converted.pdf"},
      {u"/docs/report", u"/docs/report_converted.pdf", u"report_converted.pdf"},
      {u"report.pdf", u"report_converted.pdf", u"report_converted.pdf"},
      {u"/docs/.pdf", u"/docs/_converted.pdf", u"_converted.pdf"},
      {u"/docs/", u"/docs/_converted.pdf", u"_converted.pdf"},
      {u"", u"_converted.pdf", u"_converted.pdf"},
      {u"/d/r\u00e9sum\u00e9.pdf", u"/d/r\u00e9sum\u00e9_converted.pdf",
       u"r\u00e9sum\u00e9_converted.pdf"},
  };
  for (const auto& c : cases) {
    // Names the failing row by its source, since both checks share one line for all rows.
    SCOPED_TRACE(QZ_WideToNative(c.source));
    EXPECT_EQ(ProposeTargetPath(c.source), c.path);
    EXPECT_EQ(ProposeTargetName(c.source), c.name);
  }
}

}  // namespace
