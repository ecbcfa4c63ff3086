/*
 * Runs one set of tests over the byte view and the UTF-16 view, covering searching, slicing and
 * comparison, and then checks the hashes of the owning strings. The fixture widens ASCII text to
 * the unit type of the view under test and owns the storage, since a view merely points at its
 * units. A fresh fixture is made for each test, so views must not outlive the test that asked for
 * them.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/byte_string.h"
#include "base/byte_view.h"
#include "base/wide_string.h"
#include "base/wide_view.h"

namespace {

// The byte and the UTF-16 view share their slicing, searching and comparison: every case runs
// over both, on the same ASCII text widened unit by unit.
template <typename View>
class TextView : public testing::Test {
 protected:
  using Unit = std::remove_cvref_t<decltype(*View().Data())>;

  // A view of `text`'s units; the fixture keeps them alive.
  View Of(std::string_view text) {
    // A deque leaves its existing elements in place when it grows at the end. In a vector, growth
    // would move the strings, and short ones keep their units inside the string object, so earlier
    // views would dangle.
    const auto& kept = kept_.emplace_back(text.begin(), text.end());
    return View(kept.data(), static_cast<int>(kept.size()));
  }
  // Takes numbers instead of text, for units such as 0 and 0x80 that do not fit plain ASCII
  // strings.
  View OfUnits(std::initializer_list<int> units) {
    auto& kept = kept_.emplace_back();
    for (int unit : units) kept.push_back(static_cast<Unit>(unit));
    return View(kept.data(), static_cast<int>(kept.size()));
  }

 private:
  std::deque<std::basic_string<Unit>> kept_;
};

struct ViewName {
  template <typename View>
  static std::string GetName(int) {
    // Gives the two instantiations readable names in the test output in place of bare indexes.
    return std::is_same_v<View, CQZ_ByteView> ? "Byte" : "Wide";
  }
};

using Views = testing::Types<CQZ_ByteView, CQZ_WideView>;
TYPED_TEST_SUITE(TextView, Views, ViewName);

TYPED_TEST(TextView, FindRunsAndUnits) {
  struct Case {
    const char* text;
    const char* sub;
    int start;
    int want;
  } cases[] = {
      {"abcabc", "ca", 0, 2},   {"abcabc", "abc", 1, 3}, {"abcabc", "abd", 0, -1},
      {"abc", "abcd", 0, -1},   {"abc", "c", -4, 2},     {"abc", "", 3, 3},
      {"abc", "", 4, -1},       {"abc", "", -5, 0},      {"", "", 0, 0},
  };
  // A negative start counts as 0. An empty run is found at the start itself as long as that is not
  // past the end: from 3 in "abc" it gives 3, from 4 it gives -1.
  for (const Case& c : cases) {
    // The fixture is a template base here, so its members are reached through this->; a bare Of
    // would not be found.
    EXPECT_EQ(this->Of(c.text).Find(this->Of(c.sub), c.start), c.want)
        << c.text << " / " << c.sub << " from " << c.start;
  }
  const TypeParam text = this->Of("abcabc");
  EXPECT_EQ(text.Find('b'), 1);
  EXPECT_EQ(text.Find('b', 2), 4);
  EXPECT_EQ(text.Find('b', -3), 1);
  EXPECT_EQ(text.Find('z'), -1);
  EXPECT_EQ(TypeParam().Find('a'), -1);
}

TYPED_TEST(TextView, SlicesClampAndBorrow) {
  const TypeParam text = this->Of("hello");
  struct Case {
    TypeParam got;
    const char* want;
  } cases[] = {
      {text.Left(2), "he"},    {text.Left(99), "hello"}, {text.Left(-1), ""},
      {text.Right(3), "llo"},  {text.Right(-2), ""},     {text.Mid(1, 3), "ell"},
      {text.Mid(-2, 2), "he"}, {text.Mid(3, 99), "lo"},  {text.Mid(9, 1), ""},
      {text.Mid(2), "llo"},
  };
  // A negative start in Mid moves to 0 without shortening the count, so Mid(-2, 2) still gives two
  // units, "he".
  for (const Case& c : cases) EXPECT_EQ(c.got, this->Of(c.want)) << c.want;
  // The slice points into the original text, which shows that nothing was copied.
  EXPECT_EQ(text.Mid(1, 3).Data(), text.Data() + 1);
  EXPECT_EQ(text.Mid(9, 1).Data(), nullptr);  // an empty slice is the null view
}

TYPED_TEST(TextView, CompareIsUnsignedAndShorterFirst) {
  struct Case {
    TypeParam a;
    TypeParam b;
    int want;
  } cases[] = {
      {this->Of("a"), this->Of("b"), -1},
      {this->Of("ab"), this->Of("a"), 1},
      {this->Of("ab"), this->Of("ab"), 0},
      {this->Of(""), TypeParam(), 0},
      {this->OfUnits({'a', 0x80}), this->OfUnits({'a', 0x7F}), 1},
      {this->OfUnits({0}), TypeParam(), 1},
  };
  // Each pair is compared both ways round, so the sign must flip. The 0x80 case would come out
  // reversed if bytes were compared as signed, and a single zero unit still outranks an empty view
  // because it is longer.
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.Compare(c.b), c.want);
    EXPECT_EQ(c.b.Compare(c.a), -c.want);
    EXPECT_EQ(c.a == c.b, c.want == 0);
    EXPECT_EQ(c.a < c.b, c.want < 0);
  }
  EXPECT_EQ(this->OfUnits({0x80})[0], 0x80);  // indexing reads units as unsigned
}

TEST(TextHash, StringsHashAsTheirViewsAndTheStandardViews) {
  const CQZ_ByteStr bytes("a\0b", 3);
  const size_t hash = std::hash<CQZ_ByteStr>()(bytes);
  EXPECT_EQ(hash, std::hash<CQZ_ByteView>()(bytes.AsView()));
  // Equal hashes for the string, its view and the standard view let equal text be looked up by
  // whichever form is at hand.
  EXPECT_EQ(hash, std::hash<std::string_view>()(std::string_view("a\0b", 3)));
  EXPECT_NE(hash, std::hash<CQZ_ByteStr>()(CQZ_ByteStr("a")));  // the whole length counts
  EXPECT_EQ(std::hash<CQZ_ByteStr>()(CQZ_ByteStr()), std::hash<std::string_view>()(""));

  const CQZ_WideStr wide(u"\u00e9t\u00e9");
  EXPECT_EQ(std::hash<CQZ_WideStr>()(wide), std::hash<std::u16string_view>()(u"\u00e9t\u00e9"));
}

}  // namespace
