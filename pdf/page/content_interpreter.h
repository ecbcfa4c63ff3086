// Runs the content of a page, a form or a Type 3 glyph: tokenizes the bytes, dispatches the
// operators and makes the page objects, which it appends to the host.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/byte_string.h"
#include "base/geometry/affine.h"
#include "base/geometry/box_f.h"
#include "base/geometry/path_points.h"
#include "base/retain_ptr.h"
#include "pdf/images/page_image.h"
#include "pdf/page/content_sink.h"
#include "pdf/page/content_syntax.h"
#include "pdf/page/interp_state.h"
#include "pdf/page/mark_stack.h"
#include "pdf/page/parse_budget.h"
#include "pdf/page/parse_options.h"

class CPDF_Doc;
class CPDF_DictObj;
class CPDF_DocPageData;
class CPDF_ObjectHost;
class CPDF_PageObject;
class CPDF_TextObject;
enum class TextLineSource : int32_t;
class CPDF_Font;
class CPDF_ColorSpace;
class CPDF_ColorValue;

// Where an interpreter's content comes from and what it draws into.
struct CPDF_InterpSetup {
  CPDF_Doc* doc = nullptr;
  CPDF_DictObj* pageResources = nullptr;
  CPDF_DictObj* parentResources = nullptr;
  // The form's own resources; none for a page (the page resources are in force).
  CPDF_DictObj* resources = nullptr;
  CPDF_ObjectHost* host = nullptr;
  // Applied after the CTM to everything made; identity unless a caller passes one.
  CQZ_Affine baseMatrix;
  CQZ_BoxF bbox;
  ParseOptions options;
  int32_t level = 0;
  CPDF_ParseBudget* budget = nullptr;
};

class CPDF_ContentInterpreter final : public CQZ_Object, public IPDF_ContentSink {
 public:
  explicit CPDF_ContentInterpreter(const CPDF_InterpSetup& setup);
  ~CPDF_ContentInterpreter();
  CPDF_ContentInterpreter(const CPDF_ContentInterpreter&) = delete;
  CPDF_ContentInterpreter& operator=(const CPDF_ContentInterpreter&) = delete;

  // Fresh default records, both colours the stock DeviceGray black.
  void SetDefaultStates();
  CPDF_InterpState& State() { return state_; }
  // Appends a clip path given in page space (non-zero rule, merging).
  void AppendClipPath(const CQZ_PathPoints& path);

  // Does nothing above the nesting level limit.
  void Feed(const uint8_t* data, size_t size);
  void FinishToken();
  // After the last content stream: a sequence left open that encloses nothing keeps its place.
  void EndContent();

  // Also once the parse's budget has run out, here or in any interpreter sharing it.
  bool Stopped() const { return stop_ || (budget_ && budget_->Hit()); }
  bool MissingResource() const { return missingResource_; }
  // The `d0` (kind 1) or `d1` (kind 0) values of a Type 3 glyph: wx, wy, llx, lly, urx, ury.
  int32_t GlyphKind() const { return glyphKind_; }
  const float* GlyphValues() const { return glyphValues_; }

  // IPDF_ContentSink
  void OnOperator(CQZ_ByteView keyword) override;
  bool StopRequested() const override { return Stopped(); }
  void OnInlineImage(CPDF_Owned<CPDF_StreamObj> image) override;
  const CPDF_Obj* ColorSpaceResource(CQZ_ByteView name) override;
  uint32_t InlineComponents(const CPDF_Obj* colorSpace) override;
  bool SpendDecodeWork(uint64_t bytes) override;

 private:
  using Handler = void (CPDF_ContentInterpreter::*)();
  struct OperatorEntry {
    uint32_t key;
    Handler handler;
  };
  static const OperatorEntry kOperators[];
  static const int kOperatorCount;

  // Content was left out at a limit: the whole parse is marked as cut.
  void NoteCut() {
    if (budget_) budget_->MarkCut();
  }

  // --- operands and resources ---
  int OperandCount() const { return syntax_.Operands().Count(); }
  double Number(int i) const { return syntax_.Operands().NumberAt(i); }
  // For what the page model keeps in float: source numbers that are written back as given
  // (path points, colours, widths), not composed.
  float FloatNumber(int i) const { return static_cast<float>(Number(i)); }
  CQZ_ByteStr Text(int i) const { return syntax_.Operands().TextAt(i); }
  // An operand that is kept as a name (a font's, a tag), which may have come as a string: cut
  // to what a name token holds, so that it reads back the same once written as a name.
  CQZ_ByteStr NameText(int i) const { return Text(i).Left(kMaxTokenBytes); }
  CPDF_Obj* Object(int i) { return syntax_.Operands().ObjectAt(i); }
  bool TextOnly() const { return options_.textOnly != 0; }
  // The category dictionary of the resources in force, else of the page resources.
  CPDF_DictObj* Category(CQZ_ByteView category) const;
  // The named resource, followed; none when missing.
  CPDF_Obj* FindResource(CQZ_ByteView category, CQZ_ByteView name) const;
  CPDF_DocPageData* PageData() const;
  // CTM × base matrix.
  CQZ_Affine ObjectMatrix() const;

  // --- shared work of the operator groups ---
  void UpdateTextMatrix();
  // Whether the budget allows one more point; false stops the parse.
  bool TakePathPoint();
  // (x, y) as stored; `exact` as the operands gave it.
  void AddPathPoint(float x, float y, const CQZ_ExactPoint& exact, uint32_t kind);
  // Notes when a value written back from its float would read as another than `exact`: the
  // path then keeps its points in double.
  void NoteWrittenForm(float written, double exact);
  // The point of operands `xi` and `yi`.
  void AddOperandPoint(int xi, int yi, uint32_t kind);
  void MoveTo(float x, float y, const CQZ_ExactPoint& exact);
  void ClosePath();
  void PaintPath(int32_t fillRule, bool stroke);
  void AppendClip(const CQZ_PathPoints& path, uint8_t rule);
  void SetColorSpace(bool fill, CQZ_RetainPtr<CPDF_ColorSpace> space);
  void SetColorValues(bool fill, CQZ_RetainPtr<CPDF_ColorSpace> space, const float* values,
                      uint32_t count);
  void SetPatternColor(bool fill);
  void SelectColorSpace(bool fill);
  // A device family's space: the `ColorSpace` resource DefaultGray, DefaultRGB or DefaultCMYK
  // that stands in for it when the resources have one, else the stock space.
  CQZ_RetainPtr<CPDF_ColorSpace> DeviceSpace(ColorFamily family);
  void SetNumberColor(bool fill, int first, int count);
  void MoveTextPosition(float kerning, bool vertical);
  // Whether the text position is a line start that the source wrote as its own numbers.
  TextLineSource LineSource() const;
  void ShowText(const std::vector<CQZ_ByteStr>& strings, float initialKerning,
                const std::vector<float>& kernings);
  void ShowOneString(const CQZ_ByteStr& text);
  // `name` is the resource name the font was selected by.
  void SelectFont(CPDF_Obj* fontObj, const CQZ_ByteStr& name);
  void UseFont(CQZ_RetainPtr<CPDF_Font> font);
  void SettleTextClips();
  void AddImage(CQZ_RetainPtr<CPDF_PageImage> image);
  void DrawForm(CPDF_StreamObj* form);
  // Whether one more form may be parsed below this level; false hits the parse's limit.
  bool TakeFormParse();
  void DrawFormAsObject(CPDF_StreamObj* form);
  void DrawFormInline(CPDF_StreamObj* form);
  void ApplyExtGState(CPDF_DictObj* dict);
  // Objects in the host so far, made by this interpreter or a nested one.
  int32_t ObjectCount() const;
  // The entry of BDC or DP: operand 1 the tag, operand 0 the property list.
  CPDF_MarkEntry PropertyEntry();
  void BeginSequence(CPDF_MarkEntry entry);
  // Before the innermost entry is popped.
  void CloseInnermostSequence();
  // Marked content without a drawn object: a point, or (none) the innermost sequence.
  void AppendMarkedContent(std::optional<CPDF_MarkEntry> point);
  void ShareRecords(CPDF_PageObject* obj, bool clip, bool ext, bool color, bool text,
                    bool stroke) const;
  void Append(std::unique_ptr<CPDF_PageObject> obj);

  // --- handlers, one per operator (grouped by file) ---
  void HandleNothing();
  void HandleSave();
  void HandleRestore();
  void HandleConcat();
  void HandleLineWidth();
  void HandleLineCap();
  void HandleLineJoin();
  void HandleMiterLimit();
  void HandleDash();
  void HandleFlatness();
  void HandleExtGState();

  void HandleMoveTo();
  void HandleLineTo();
  void HandleCurveTo();
  void HandleCurveToV();
  void HandleCurveToY();
  void HandleClosePath();
  void HandleRect();
  void HandleStroke();
  void HandleCloseStroke();
  void HandleFill();
  void HandleEOFill();
  void HandleFillStroke();
  void HandleEOFillStroke();
  void HandleCloseFillStroke();
  void HandleCloseEOFillStroke();
  void HandleEndPath();
  void HandleClip();
  void HandleEOClip();

  void HandleFillSpace();
  void HandleStrokeSpace();
  void HandleFillValues();
  void HandleStrokeValues();
  void HandleFillValuesN();
  void HandleStrokeValuesN();
  void HandleFillGray();
  void HandleStrokeGray();
  void HandleFillRGB();
  void HandleStrokeRGB();
  void HandleFillCMYK();
  void HandleStrokeCMYK();

  void HandleBeginText();
  void HandleEndText();
  void HandleCharSpacing();
  void HandleWordSpacing();
  void HandleHorzScale();
  void HandleLeading();
  void HandleFont();
  void HandleRenderMode();
  void HandleRise();
  void HandleMoveText();
  void HandleMoveTextLeading();
  void HandleTextMatrix();
  void HandleNextLine();
  void HandleShowText();
  void HandleShowTextArray();
  void HandleNextLineShowText();
  void HandleNextLineShowTextSpacing();

  void HandleXObject();
  void HandleShading();
  void HandleBeginImage();
  void HandleGlyphWidth();
  void HandleGlyphWidthBox();
  void HandleBeginMarked();
  void HandleBeginMarkedDict();
  void HandleEndMarked();
  void HandleMarkPoint();
  void HandleMarkPointDict();
  void HandleBeginCompat();
  void HandleEndCompat();

  CPDF_Doc* doc_;
  CPDF_DictObj* pageResources_;
  CPDF_DictObj* parentResources_;
  CPDF_DictObj* resources_;
  CPDF_ObjectHost* host_;
  CQZ_Affine baseMatrix_;
  CQZ_BoxF bbox_;
  ParseOptions options_;
  int32_t level_;
  CPDF_ParseBudget* budget_;  // none: unbounded (an interpreter made without a loader)

  CPDF_ContentSyntax syntax_;
  CPDF_InterpState state_;
  std::vector<CPDF_InterpState> saved_;
  int32_t savedOverflow_ = 0;  // `q` beyond kMaxSavedStates, only counted

  std::vector<CQZ_PathPoint> path_;
  float startX_ = 0, startY_ = 0, currentX_ = 0, currentY_ = 0;
  // The same points in double; the path keeps them only when a float loses a coordinate.
  std::vector<CQZ_ExactPoint> exactPath_;
  CQZ_ExactPoint exactStart_, exactCurrent_;
  bool pathLosesDigits_ = false;
  uint8_t pendingClip_ = 0;

  std::vector<std::unique_ptr<CPDF_TextObject>> pendingTextClips_;
  int32_t textGroup_ = 0;
  // Between BT and ET: a path painted there is marked, since some readers move the text
  // position along the path.
  bool inTextObject_ = false;

  CPDF_MarkStack marks_;
  // Sequences begun so far: each one's number keeps it apart from an equal neighbour.
  uint32_t markSequences_ = 0;
  int32_t markOverflow_ = 0;  // marks beyond kMaxMarkDepth, only counted
  // For each sequence this interpreter began that is still open, innermost last: the host's
  // object count when it began.
  std::vector<int32_t> markStarts_;
  int32_t compatDepth_ = 0;

  CQZ_ByteStr lastImageName_;
  CQZ_RetainPtr<CPDF_PageImage> lastImage_;

  int32_t glyphKind_ = 0;
  float glyphValues_[6] = {};

  bool stop_ = false;
  bool missingResource_ = false;
};
