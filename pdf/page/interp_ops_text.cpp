// Text operators: BT ET Tc Tw Tz TL Tf Tr Ts Td TD Tm T* Tj TJ ' ".
#include "pdf/fonts/font_cache.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/pdf_number_text.h"
#include "pdf/page/clip_data.h"
#include "pdf/page/content_interpreter.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/content_numbers.h"
#include "pdf/page/doc_page_data.h"
#include "pdf/page/object_host.h"
#include "pdf/page/text_object.h"

namespace {

// The text position goes to the line start, through Tm into user space.
void MoveToLineStart(CPDF_InterpState& state) {
  // Stops at 2 because LineSource only tells apart none, one and more.
  if (state.lineMoves < 2) ++state.lineMoves;
  // lineX and lineY stay in text space, where Td adds to them; only the copy in pointX and pointY
  // goes through the matrix.
  state.pointX = state.lineX;
  state.pointY = state.lineY;
  state.textMatrix.TransformPoint(state.pointX, state.pointY);
}

}  // namespace

void CPDF_ContentInterpreter::HandleBeginText() {
  if (host_ && !host_->TextKnockout()) host_->EnsureTextKnockout();
  const CPDF_ExtParams* ext = state_.states.extParams.Get();
  // Each text object begun under knockout gets a new number, which ShowText records for the
  // objects it makes.
  if (ext && ext->textKnockout) ++textGroup_;
  state_.textMatrix.SetIdentity();
  UpdateTextMatrix();
  state_.lineX = state_.lineY = 0;
  MoveToLineStart(state_);
  // Reset after MoveToLineStart, which has just counted a move that the content did not make.
  state_.lineMoves = 0;
  inTextObject_ = true;
}

void CPDF_ContentInterpreter::HandleEndText() {
  inTextObject_ = false;
  SettleTextClips();
}

// Text shown in a clipping mode gathers in pendingTextClips_ and joins the clip as one group when
// the text object ends. The mode in force at that moment decides: at 3 or below the group is
// discarded.
void CPDF_ContentInterpreter::SettleTextClips() {
  if (pendingTextClips_.empty()) return;
  std::vector<std::unique_ptr<CPDF_TextObject>> group;
  // Swapped out before the checks, so a discarded group cannot leak into the next text object.
  group.swap(pendingTextClips_);
  const CPDF_TextParams* text = state_.states.textParams.Get();
  if (!text || text->renderMode <= 3) return;
  const CPDF_ClipData* clip = state_.states.clipData.Get();
  const size_t existing = clip ? static_cast<size_t>(clip->TextCount()) : 0;
  // The group and its separator must stay below the limit.
  if (existing + group.size() + 1 >= static_cast<size_t>(kMaxTextClipEntries)) {
    NoteCut();
    return;
  }
  if (CPDF_ClipData* writable = state_.states.clipData.GetWritable())
    writable->AppendTextGroup(std::move(group));
}

void CPDF_ContentInterpreter::HandleCharSpacing() {
  if (CPDF_TextParams* text = state_.states.textParams.GetWritable()) text->charSpace = Number(0);
}

void CPDF_ContentInterpreter::HandleWordSpacing() {
  if (CPDF_TextParams* text = state_.states.textParams.GetWritable()) text->wordSpace = Number(0);
}

void CPDF_ContentInterpreter::HandleHorzScale() {
  if (OperandCount() != 1) return;
  state_.horzScalePercent = Number(0);
  // 50 Tz gives a scale of 0.5. The text matrices have the scale multiplied in, so they are
  // rebuilt next.
  state_.horzScale = state_.horzScalePercent / 100;
  UpdateTextMatrix();
}

void CPDF_ContentInterpreter::HandleLeading() { state_.leading = Number(0); }

void CPDF_ContentInterpreter::HandleFont() {
  // The size is set whether or not the font is then found.
  if (CPDF_TextParams* text = state_.states.textParams.GetWritable()) text->fontSize = Number(0);
  const CQZ_ByteStr name = NameText(1);
  SelectFont(FindResource("Font", name), name);
}

// There are three outcomes: no dictionary switches to the stock font, a dictionary that does not
// load keeps the previous font, and a loaded font replaces it. The first two record the requested
// name.
void CPDF_ContentInterpreter::SelectFont(CPDF_Obj* fontObj, const CQZ_ByteStr& name) {
  CPDF_DocPageData* data = PageData();
  if (!data) return;
  CPDF_DictObj* dict = KindOf(fontObj) == kPdfDict ? AsDict(fontObj) : nullptr;
  if (!dict) {
    // A missing font is shown in Helvetica.
    missingResource_ = true;
    UseFont(data->Fonts().GetStockFont("Helvetica"));
    // Must follow UseFont, which clears both recorded names.
    if (CPDF_TextParams* text = state_.states.textParams.GetWritable())
      text->missingFontName = name;
    return;
  }
  CQZ_RetainPtr<CPDF_Font> font = data->Fonts().GetFont(dict);
  if (!font) {
    // The font before it stays, and so does the name it was selected by.
    if (CPDF_TextParams* text = state_.states.textParams.GetWritable())
      text->unloadedFontName = name;
    return;
  }
  // A Type 3 font's glyphs are content streams themselves, so it is given the current resources,
  // the glyph parser and the nesting level before use.
  if (font->IsType3())
    CPDF_FontCache::PrepareType3(font.Get(), resources_, &data->GlyphParser(), level_);
  UseFont(std::move(font));
}

void CPDF_ContentInterpreter::UseFont(CQZ_RetainPtr<CPDF_Font> font) {
  if (!font) return;
  if (CPDF_TextParams* text = state_.states.textParams.GetWritable()) {
    text->font = std::move(font);
    text->missingFontName = CQZ_ByteStr();
    text->unloadedFontName = CQZ_ByteStr();
  }
}

void CPDF_ContentInterpreter::HandleRenderMode() {
  const int32_t mode = QZ_TruncateToInt(Number(0));
  // A mode outside 0 to 7 is ignored and the previous one stays.
  if (mode < 0 || mode > 7) return;
  if (CPDF_TextParams* text = state_.states.textParams.GetWritable()) text->renderMode = mode;
}

void CPDF_ContentInterpreter::HandleRise() { state_.rise = Number(0); }

void CPDF_ContentInterpreter::HandleMoveText() {
  // Moves from the start of the line, not from the end of the text last shown.
  state_.lineX += Number(1);
  state_.lineY += Number(0);
  MoveToLineStart(state_);
}

void CPDF_ContentInterpreter::HandleMoveTextLeading() {
  HandleMoveText();
  // 0 -14 TD sets the leading to 14, so a following T* moves down by 14 again.
  state_.leading = -Number(0);
}

void CPDF_ContentInterpreter::HandleTextMatrix() {
  state_.textMatrix.Set(Number(5), Number(4), Number(3), Number(2), Number(1), Number(0));
  UpdateTextMatrix();
  // The new matrix holds the line start in its translation, so the offsets go back to zero. The
  // move count is cleared last because MoveToLineStart raises it.
  state_.lineX = state_.lineY = 0;
  MoveToLineStart(state_);
  state_.lineMoves = 0;
}

void CPDF_ContentInterpreter::HandleNextLine() {
  state_.lineY -= state_.leading;
  MoveToLineStart(state_);
}

void CPDF_ContentInterpreter::ShowOneString(const CQZ_ByteStr& text) {
  if (text.IsEmpty()) return;
  ShowText({text}, 0, {0});
}

void CPDF_ContentInterpreter::HandleShowText() { ShowOneString(Text(0)); }

void CPDF_ContentInterpreter::HandleNextLineShowText() {
  // The line advances even if the string is empty and nothing is shown.
  HandleNextLine();
  ShowOneString(Text(0));
}

void CPDF_ContentInterpreter::HandleNextLineShowTextSpacing() {
  if (CPDF_TextParams* text = state_.states.textParams.GetWritable()) {
    // The operands are word spacing, character spacing and string, in that order. Both spacings
    // stay in force afterwards.
    text->wordSpace = Number(2);
    text->charSpace = Number(1);
  }
  HandleNextLine();
  ShowOneString(Text(0));
}

TextLineSource CPDF_ContentInterpreter::LineSource() const {
  const CQZ_Affine& tm = state_.textMatrix;
  // After Tm the line start is its translation; after one move from BT the move itself,
  // provided no matrix scales or shifts it.
  TextLineSource source = TextLineSource::kSum;
  if (state_.lineMoves == 0) {
    source = TextLineSource::kMatrix;
  } else if (state_.lineMoves == 1 && tm.IsIdentity()) {
    source = TextLineSource::kMove;
  }
  // The simpler sources hold only while the text position is still at the line start. Once shown
  // text or an adjustment has moved it, the comparison fails and kSum is returned.
  double x = state_.lineX;
  double y = state_.lineY;
  tm.TransformPoint(x, y);
  return x == state_.pointX && y == state_.pointY ? source : TextLineSource::kSum;
}

// Adjustments are in thousandths of the font size and are subtracted: -250 at size 12 and scale 1
// moves the position 3 units forward. The horizontal scale applies to horizontal text only.
void CPDF_ContentInterpreter::MoveTextPosition(float kerning, bool vertical) {
  const CPDF_TextParams* text = state_.states.textParams.Get();
  const double fontSize = text ? text->fontSize : 1;
  const double amount = CPDF_NumberText::WidenReal(kerning);
  CPDF_TextPoint point{state_.textMatrix, state_.pointX, state_.pointY};
  if (vertical) {
    point.Move(0, -(amount * fontSize / 1000));
  } else {
    point.Move(-(amount * fontSize * state_.horzScale / 1000), 0);
  }
  state_.pointX = point.x;
  state_.pointY = point.y;
}

void CPDF_ContentInterpreter::HandleShowTextArray() {
  const CPDF_ArrayObj* array = AsArray(Object(0));
  if (!array) return;
  const int count = Count(array);
  bool hasString = false;
  for (int i = 0; i < count && !hasString; ++i) hasString = KindOf(At(array, i)) == kPdfString;
  const CPDF_TextParams* text = state_.states.textParams.Get();
  const bool vertical = text && text->font && text->font->IsVertical();
  // An array of numbers alone shows nothing but still moves the position.
  if (!hasString) {
    for (int i = 0; i < count; ++i) {
      if (KindOf(At(array, i)) == kPdfNumber) MoveTextPosition(RealAt(array, i), vertical);
    }
    return;
  }
  std::vector<CQZ_ByteStr> strings;
  std::vector<float> kernings;
  float initial = 0;
  for (int i = 0; i < count; ++i) {
    const CPDF_Obj* element = At(array, i);
    if (KindOf(element) == kPdfString) {
      // Skipping an empty string merges the adjustments around it: (A) -100 () -50 (B) gives the
      // strings A and B with kernings -150 and 0. The two vectors keep equal lengths, and numbers
      // before the first string go to initial.
      if (TextView(element).IsEmpty()) continue;
      strings.emplace_back(TextView(element));
      kernings.push_back(0);
    } else if (KindOf(element) == kPdfNumber) {
      (kernings.empty() ? initial : kernings.back()) += ToReal(element);
    }
  }
  ShowText(strings, initial, kernings);
}

void CPDF_ContentInterpreter::ShowText(const std::vector<CQZ_ByteStr>& strings,
                                       float initialKerning, const std::vector<float>& kernings) {
  // Text shown without a BT has a record from before the last change of the CTM.
  const CPDF_TextParams* current = state_.states.textParams.Get();
  if (current && !(current->ctm == ObjectMatrix())) UpdateTextMatrix();
  // Fetched again because UpdateTextMatrix may have put another record in place.
  const CPDF_TextParams* params = state_.states.textParams.Get();
  if (!params || !params->font) return;
  CPDF_Font* font = params->font.Get();
  const bool vertical = font->IsVertical();
  // Captures the position and its source before the initial kerning moves them.
  CPDF_TextFlow flow{state_.pointX, state_.pointY, initialKerning, 0, 0, LineSource()};
  if (initialKerning != 0) MoveTextPosition(initialKerning, vertical);
  // Reached with no strings when an array held only empty ones; the kerning above has still been
  // applied.
  if (strings.empty()) return;

  auto obj = std::make_unique<CPDF_TextObject>();
  if (!obj) return;
  ShareRecords(obj.get(), true, true, true, true, true);
  // The record keeps the mode as set, so that it is written back as it was.
  const int32_t mode = params->PaintMode();
  if (IsStrokingTextMode(mode)) {
    if (CPDF_TextParams* own = obj->textParams.GetWritable()) own->SetStrokeCtm(state_.ctm);
  }

  std::vector<uint32_t> codes;
  // One entry shorter than codes, since the first code has none. For AB, kerning -50, C the codes
  // are A, B, marker, C and the entries are 0, -50, 0.
  std::vector<float> markerKernings;
  // Codes of simple fonts are one byte each; only a CMap's can differ from their encoding.
  const bool multiByte = font->IsCid();
  std::vector<uint8_t> codeBytes;
  bool irregular = false;
  for (size_t s = 0; s < strings.size(); ++s) {
    const CQZ_ByteView bytes = strings[s].AsView();
    for (size_t offset = 0; offset < static_cast<size_t>(bytes.GetLength());) {
      const size_t start = offset;
      // NextCode advances offset, so the bytes a code used are the difference from start.
      const uint32_t code = font->NextCode(bytes, offset);
      codes.push_back(code);
      if (multiByte) {
        codeBytes.push_back(static_cast<uint8_t>(offset - start));
        // Byte counts are handed to the object only if some code was written with a length other
        // than the one the font gives for it.
        irregular = irregular || font->CodeLength(code) != static_cast<int32_t>(offset - start);
      }
      if (codes.size() > 1) markerKernings.push_back(0);
    }
    // The last string gets no marker; its kerning moves the position at the end instead.
    if (s + 1 < strings.size()) {
      codes.push_back(kKerningMarker);
      // A marker uses no bytes, and the zero keeps codeBytes in step with codes.
      if (multiByte) codeBytes.push_back(0);
      markerKernings.push_back(kernings[s]);
    }
  }
  obj->SetItems(std::move(codes), markerKernings);
  if (irregular) obj->SetCodeBytes(std::move(codeBytes));

  const CQZ_Affine& tm = state_.textMatrix;
  // The rise shifts only where this object is drawn. pointX and pointY stay on the baseline, so
  // later text does not inherit it.
  double x = state_.pointX + state_.rise * tm.c;
  double y = state_.pointY + state_.rise * tm.d;
  // The user origin is taken before the CTM and base matrix are applied to the same variables.
  obj->SetUserOrigin(x, y);
  state_.ctm.TransformPoint(x, y);
  baseMatrix_.TransformPoint(x, y);
  obj->SetOrigin(x, y);

  double advanceX = 0, advanceY = 0;
  CPDF_TextPoint point{tm, state_.pointX, state_.pointY};
  obj->ComputeBox(params->fontSize, params->charSpace, params->wordSpace, state_.horzScale,
                  &advanceX, &advanceY, &point);
  state_.pointX = point.x;
  state_.pointY = point.y;
  // Written text carries the horizontal scaling in its matrix, where a reader multiplies it in
  // another order: scaled text is placed, not continued.
  if (state_.rise == 0 && state_.horzScale == 1) {
    flow.endX = point.x;
    flow.endY = point.y;
    obj->SetFlow(flow);
  }

  if (mode >= 4) {
    // The copy has to be made here, while obj is still owned; below it is either dropped or handed
    // to Append.
    std::unique_ptr<CPDF_PageObject> copy = obj->MakeCopy();
    if (copy) {
      auto* clip = static_cast<CPDF_TextObject*>(copy.release());
      pendingTextClips_.emplace_back(clip);
      // The clip is the glyph outlines alone: it does not reach out by half the line width.
      if (IsStrokingTextMode(mode)) {
        if (CPDF_TextParams* params = clip->textParams.GetWritable()) {
          params->renderMode = 7;
          clip->RecomputeBox();
        }
      }
    }
  }
  const CPDF_ExtParams* ext = state_.states.extParams.Get();
  const bool knockout = ext && ext->textKnockout && host_;
  // Invisible clipping text exists only as its clip.
  if (mode == 7 && !font->IsType3() && !TextOnly()) {
    obj.reset();
  } else {
    if (knockout) {
      // The map is keyed by the object's address, so the entry is made before Append takes the
      // pointer; moving ownership does not change the address.
      if (CPDF_TextKnockoutMap* map = host_->EnsureTextKnockout()) (*map)[obj.get()] = textGroup_;
    }
    Append(std::move(obj));
  }
  const float last = kernings.empty() ? 0 : kernings.back();
  // Applied after the object's end has been stored, so the next text starts beyond the trailing
  // adjustment.
  if (last != 0) MoveTextPosition(last, vertical);
}
