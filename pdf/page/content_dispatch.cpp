// The operator table: keys are the first bytes of a keyword packed big-endian into 32 bits,
// left-justified, sorted ascending for a binary search.
#include <cstdint>

#include "pdf/page/content_interpreter.h"

namespace {

// Packs a keyword of one to four characters; "BT" gives 0x4254, shifted left by 16 to 0x42540000.
// An empty word is not allowed, since it would shift a 32-bit value by 32. Left-justifying makes
// numeric order equal byte order, with a prefix ahead of longer words: "B" 0x42000000, "B*"
// 0x422A0000, "BDC" 0x42444300.
constexpr uint32_t Key(const char* word) {
  uint32_t key = 0;
  int i = 0;
  for (; i < 4 && word[i]; ++i) key = key << 8 | static_cast<uint8_t>(word[i]);
  return key << (8 * (4 - i));
}

}  // namespace

using CI = CPDF_ContentInterpreter;

// A new entry must go in at its place in byte order, or the search can miss it and its neighbours.
// In ASCII, `*` and digits come before letters and capitals before small letters, so "DP" stands
// before "Do" and "T*" before "TD". Keywords are case-sensitive, though "F" and "f" share one
// handler.
const CI::OperatorEntry CI::kOperators[] = {
    {Key("\""), &CI::HandleNextLineShowTextSpacing},
    {Key("'"), &CI::HandleNextLineShowText},
    {Key("B"), &CI::HandleFillStroke},
    {Key("B*"), &CI::HandleEOFillStroke},
    {Key("BDC"), &CI::HandleBeginMarkedDict},
    {Key("BI"), &CI::HandleBeginImage},
    {Key("BMC"), &CI::HandleBeginMarked},
    {Key("BT"), &CI::HandleBeginText},
    {Key("BX"), &CI::HandleBeginCompat},
    {Key("CS"), &CI::HandleStrokeSpace},
    {Key("DP"), &CI::HandleMarkPointDict},
    {Key("Do"), &CI::HandleXObject},
    {Key("EI"), &CI::HandleNothing},
    {Key("EMC"), &CI::HandleEndMarked},
    {Key("ET"), &CI::HandleEndText},
    {Key("EX"), &CI::HandleEndCompat},
    {Key("F"), &CI::HandleFill},
    {Key("G"), &CI::HandleStrokeGray},
    {Key("ID"), &CI::HandleNothing},
    {Key("J"), &CI::HandleLineCap},
    {Key("K"), &CI::HandleStrokeCMYK},
    {Key("M"), &CI::HandleMiterLimit},
    {Key("MP"), &CI::HandleMarkPoint},
    {Key("Q"), &CI::HandleRestore},
    {Key("RG"), &CI::HandleStrokeRGB},
    {Key("S"), &CI::HandleStroke},
    {Key("SC"), &CI::HandleStrokeValues},
    {Key("SCN"), &CI::HandleStrokeValuesN},
    {Key("T*"), &CI::HandleNextLine},
    {Key("TD"), &CI::HandleMoveTextLeading},
    {Key("TJ"), &CI::HandleShowTextArray},
    {Key("TL"), &CI::HandleLeading},
    {Key("Tc"), &CI::HandleCharSpacing},
    {Key("Td"), &CI::HandleMoveText},
    {Key("Tf"), &CI::HandleFont},
    {Key("Tj"), &CI::HandleShowText},
    {Key("Tm"), &CI::HandleTextMatrix},
    {Key("Tr"), &CI::HandleRenderMode},
    {Key("Ts"), &CI::HandleRise},
    {Key("Tw"), &CI::HandleWordSpacing},
    {Key("Tz"), &CI::HandleHorzScale},
    {Key("W"), &CI::HandleClip},
    {Key("W*"), &CI::HandleEOClip},
    {Key("b"), &CI::HandleCloseFillStroke},
    {Key("b*"), &CI::HandleCloseEOFillStroke},
    {Key("c"), &CI::HandleCurveTo},
    {Key("cm"), &CI::HandleConcat},
    {Key("cs"), &CI::HandleFillSpace},
    {Key("d"), &CI::HandleDash},
    {Key("d0"), &CI::HandleGlyphWidth},
    {Key("d1"), &CI::HandleGlyphWidthBox},
    {Key("f"), &CI::HandleFill},
    {Key("f*"), &CI::HandleEOFill},
    {Key("g"), &CI::HandleFillGray},
    {Key("gs"), &CI::HandleExtGState},
    {Key("h"), &CI::HandleClosePath},
    {Key("i"), &CI::HandleFlatness},
    {Key("j"), &CI::HandleLineJoin},
    {Key("k"), &CI::HandleFillCMYK},
    {Key("l"), &CI::HandleLineTo},
    {Key("m"), &CI::HandleMoveTo},
    {Key("n"), &CI::HandleEndPath},
    {Key("q"), &CI::HandleSave},
    {Key("re"), &CI::HandleRect},
    {Key("rg"), &CI::HandleFillRGB},
    {Key("ri"), &CI::HandleNothing},
    {Key("s"), &CI::HandleCloseStroke},
    {Key("sc"), &CI::HandleFillValues},
    {Key("scn"), &CI::HandleFillValuesN},
    {Key("sh"), &CI::HandleShading},
    {Key("v"), &CI::HandleCurveToV},
    {Key("w"), &CI::HandleLineWidth},
    {Key("y"), &CI::HandleCurveToY},
};

const int CI::kOperatorCount = sizeof(kOperators) / sizeof(kOperators[0]);

// Turns the keyword into a key of the same form as the table's and calls the matching handler on
// this interpreter. A keyword that is not in the table has no effect here.
void CI::OnOperator(CQZ_ByteView keyword) {
  // Every key has at most three bytes, so a longer keyword is unknown.
  if (keyword.GetLength() > 3) return;
  uint32_t key = 0;
  // Missing bytes become zeros, just as Key pads them, so "re" gives 0x72650000 on both sides. An
  // empty keyword gives 0, which no entry has.
  for (int i = 0; i < 4; ++i) key = key << 8 | (i < keyword.GetLength() ? keyword[i] : 0);
  int low = 0, high = kOperatorCount - 1;
  // The range low to high holds the entries that can still match. It shrinks on each pass, so the
  // loop ends with low above high when the key is absent.
  while (low <= high) {
    const int mid = (low + high) / 2;
    if (kOperators[mid].key == key) {
      (this->*kOperators[mid].handler)();
      return;
    }
    if (kOperators[mid].key < key)
      low = mid + 1;
    else
      high = mid - 1;
  }
}

// Serves keywords that the table knows but that need no action when they arrive as operators.
void CI::HandleNothing() {}
