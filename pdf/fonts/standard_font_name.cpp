/*
 * Maps a font name to an index into kStockFonts, in a strict and a lenient way. StandardFontIndex
 * accepts an exact name or a known family alias and gives -1 for the rest, while
 * SubstituteFontIndex takes the family from the descriptor flags alone and uses the name just for
 * its style. Both drop a subset prefix first and meet in StyledIndex, which picks one of the
 * compiled-in names and looks it up.
 */
#include "pdf/fonts/standard_font_name.h"

#include "pdf/fonts/stock_font_data.h"

namespace {

enum Family { kCourier, kHelvetica, kTimes, kSymbol, kDingbats };

struct FamilyAlias {
  const char* prefix;
  Family family;
};

// Longer names first, so that "TimesNewRoman" is not read as "Times".
constexpr FamilyAlias kFamilies[] = {
    {"TimesNewRoman", kTimes}, {"Times", kTimes},          {"Helvetica", kHelvetica},
    {"Arial", kHelvetica},     {"CourierNew", kCourier},   {"Courier", kCourier},
    {"Symbol", kSymbol},       {"ZapfDingbats", kDingbats}, {"Dingbats", kDingbats},
};

// Descriptor flags: fixed pitch, serif, italic, force bold.
constexpr int32_t kFlagFixedPitch = 1 << 0;
constexpr int32_t kFlagSerif = 1 << 1;
constexpr int32_t kFlagItalic = 1 << 6;
constexpr int32_t kFlagForceBold = 1 << 18;

CQZ_ByteView WithoutSubsetPrefix(CQZ_ByteView name) {
  // The length must exceed 7 so that something is left after the prefix: "ABCDEF+Arial" gives
  // "Arial", but a bare "ABCDEF+" is kept whole, as is "Abcdef+Arial" with its lower-case letters.
  if (name.GetLength() > 7 && name[6] == '+') {
    for (int i = 0; i < 6; ++i) {
      if (name[i] < 'A' || name[i] > 'Z') return name;
    }
    return name.Mid(7);
  }
  return name;
}

int32_t IndexOf(CQZ_ByteView name) {
  for (int32_t i = 0; i < kStockFontCount; ++i) {
    if (name == kStockFonts[i].name) return i;
  }
  return -1;
}

int32_t StyledIndex(Family family, bool bold, bool italic) {
  // Rows follow the first three Family values and columns add 1 for bold and 2 for italic, so bold
  // italic Times is row 2, column 3. The two symbol families have no row and must return before
  // the table is indexed.
  static constexpr const char* kStyled[3][4] = {
      {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
      {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
      {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
  };
  if (family == kSymbol) return IndexOf("Symbol");
  if (family == kDingbats) return IndexOf("ZapfDingbats");
  return IndexOf(kStyled[family][(bold ? 1 : 0) + (italic ? 2 : 0)]);
}

}  // namespace

int32_t StandardFontIndex(CQZ_ByteView name) {
  name = WithoutSubsetPrefix(name);
  const int32_t exact = IndexOf(name);
  if (exact >= 0) return exact;
  for (const FamilyAlias& alias : kFamilies) {
    if (!name.StartsWith(alias.prefix)) continue;
    CQZ_ByteView rest = name.Mid(CQZ_ByteView(alias.prefix).GetLength());
    // "TimesNewRomanPS-BoldMT" leaves "PS-BoldMT" and then "-BoldMT", a bold style; "ArialMT"
    // leaves nothing, the regular one.
    if (rest.StartsWith("PS")) rest = rest.Mid(2);
    if (rest.StartsWith("MT")) rest = rest.Mid(2);
    // Only a style may follow the family: "ArialNarrow" or "TimesTen" are other fonts.
    if (!rest.IsEmpty() && rest.Front() != ',' && rest.Front() != '-') return -1;
    const bool bold = rest.Find("Bold") >= 0;
    const bool italic = rest.Find("Italic") >= 0 || rest.Find("Oblique") >= 0;
    return StyledIndex(alias.family, bold, italic);
  }
  return -1;
}

int32_t SubstituteFontIndex(CQZ_ByteView name, int32_t flags) {
  name = WithoutSubsetPrefix(name);
  const bool bold = name.Find("Bold") >= 0 || name.Find("Black") >= 0 ||
                    name.Find("Heavy") >= 0 || (flags & kFlagForceBold) != 0;
  const bool italic = name.Find("Italic") >= 0 || name.Find("Oblique") >= 0 ||
                      (flags & kFlagItalic) != 0;
  // Fixed pitch is tested first, so a font flagged both fixed pitch and serif becomes Courier.
  const Family family = (flags & kFlagFixedPitch) != 0 ? kCourier
                        : (flags & kFlagSerif) != 0    ? kTimes
                                                       : kHelvetica;
  return StyledIndex(family, bold, italic);
}
