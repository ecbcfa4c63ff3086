// Writes the page objects of a host back as one content stream: every object from its own data,
// state written as differences from the previously written object, resources named in the
// host's resources.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/byte_string.h"
#include "base/geometry/affine.h"
#include "base/grow_buf.h"
#include "pdf/page/cow_ref.h"
#include "pdf/page/ctm_steps.h"
#include "pdf/page/graphic_states.h"
#include "pdf/page/mark_stack.h"
#include "pdf/page/object_list.h"
#include "pdf/page/page_object.h"
#include "pdf/page/parse_options.h"

class CPDF_ColorValue;
class CPDF_Font;
class CPDF_ImageObject;
class CPDF_ObjectHost;
class CPDF_ResourceNamer;
class CPDF_TextObject;
struct CPDF_OffsetText;
struct CPDF_TextFlow;
struct CPDF_TextParams;

// The output buffer of a rewrite grows by this much at a time.
inline constexpr size_t kContentWriterGrowStep = 10240;

class CPDF_ContentWriter {
 public:
  // The host is not owned; nothing is written yet.
  explicit CPDF_ContentWriter(CPDF_ObjectHost* host);
  ~CPDF_ContentWriter();
  CPDF_ContentWriter(const CPDF_ContentWriter&) = delete;
  CPDF_ContentWriter& operator=(const CPDF_ContentWriter&) = delete;

  // Writes every object and stores the result, uncompressed, in the page's content stream
  // (the document chooses it; a page sharing its content with another page gets a stream of
  // its own), or in a form host's own stream. Without a host or a target stream the content
  // stays as it was.
  void RewriteContent();

  // Appends the objects from the cursor on to `out`; returns early when `pause` (may be null)
  // asks to. True once the end was reached and the closing text written.
  bool WriteObjects(CQZ_GrowBuf& out, IPDF_ParsePause* pause, bool largePage);

 private:
  // content_writer.cpp: the walk, clips, text blocks and the closing text.
  void Initialise();
  // Forgets the records that the written content loses at a "Q"; the clip only with `clip`.
  void ForgetStates(bool clip);
  void WriteClip(CQZ_GrowBuf& out, const CPDF_CowRef<CPDF_ClipData>& clip, bool largePage);
  void WriteTextBlockChange(CQZ_GrowBuf& out, const CPDF_PageObject& object);
  // A path the source painted inside a text object, under the open block's CTM, is written
  // inside the block: readers that move the text position along it then place the text that
  // follows where they placed it in the source.
  bool StaysInTextBlock(const CPDF_PageObject& object) const;
  void BeginTextBlock(CQZ_GrowBuf& out);
  void EndTextBlock(CQZ_GrowBuf& out);
  // Whether text shown under this CTM belongs in the open block.
  bool IsBlockCtm(const CPDF_TextParams& text) const;
  void WriteCtmSteps(CQZ_GrowBuf& out, const CPDF_CtmStep* step);
  void WriteClosing(CQZ_GrowBuf& out);

  // content_writer_state.cpp: state differences from the last written object. In clip mode
  // (clipping text) no rendering mode and no marked content are written.
  void WriteStates(CQZ_GrowBuf& out, const CPDF_PageObject& object, bool clipMode,
                   bool largePage);
  void WriteColors(CQZ_GrowBuf& out, const CPDF_PageObject& object, bool largePage);
  void WriteColor(CQZ_GrowBuf& out, const CPDF_ColorValue& color, bool fill, bool largePage);
  void WriteStroke(CQZ_GrowBuf& out, const CPDF_PageObject& object);
  void WriteTextState(CQZ_GrowBuf& out, const CPDF_PageObject& object, bool clipMode);
  // "/name size Tf"; false, with nothing written, when the font cannot be named.
  bool WriteFont(CQZ_GrowBuf& out, const CPDF_Font& font, double size);
  // A font as the source selected it: a missing resource by its name, and a font that did
  // not load by its name after the font that stays. False when nothing was written.
  bool WriteFontSelection(CQZ_GrowBuf& out, const CPDF_Font& font, double size,
                          const CQZ_ByteStr& missingName, const CQZ_ByteStr& unloadedName);
  // The `Tr` operand for the record: clipping modes are written as their painting mode with
  // the clip apart, except for Type 3 glyphs, which make no clip.
  static int32_t WrittenMode(const CPDF_TextParams& text);
  // Vertical text keeps its horizontal scaling as `Tz`, since a reader offsets vertical glyphs
  // from their origin outside it; other text has it in its matrix.
  static bool KeepsHorzScale(const CPDF_TextParams& text);
  // The matrix clipping text is written with, in page space: the text rendering matrix, for
  // vertical text with its scaling left to `Tz`.
  static CQZ_Affine ClipTextMatrix(const CPDF_TextParams& text);
  void WriteExtState(CQZ_GrowBuf& out, const CPDF_PageObject& object, bool largePage);
  // For an object written inside a text block: ends the block and opens the object's new
  // sequences that the source began outside a text object, before the block is written.
  void WriteMarksOutsideText(CQZ_GrowBuf& out, const CPDF_PageObject& object, bool largePage);
  // Opens the sequences of the object that are not open yet.
  void WriteMarks(CQZ_GrowBuf& out, const CPDF_PageObject& object, bool largePage);
  // "/tag" with the entry's property list and the operator: BMC/BDC, or MP/DP for a point.
  // An entry whose list cannot be written is written with its tag alone.
  void WriteMarkOperator(CQZ_GrowBuf& out, const CPDF_MarkEntry& entry, bool point,
                         bool largePage);
  // Leading entries of `marks` that the written content has open already.
  int CommonMarkCount(const CPDF_MarkStack& marks) const;
  // Closes the open sequences that `marks` is outside of, innermost first, each under the
  // state it ended with in the source where that was recorded.
  void CloseMarks(CQZ_GrowBuf& out, const CPDF_MarkStack& marks);
  // Whether the written content has that state in force: the CTM, and the font if it has one.
  bool InEndState(const CPDF_MarkEnd& end) const;

  // content_writer_kinds.cpp: what each kind of object draws.
  void WriteKind(CQZ_GrowBuf& out, CPDF_PageObject& object, bool largePage);
  void WriteText(CQZ_GrowBuf& out, const CPDF_TextObject& text, bool clipMode);
  // "dx dy TD" from the position a reader has reached.
  void WriteTextOffset(CQZ_GrowBuf& out, double x, double y);
  void WriteOffset(CQZ_GrowBuf& out, const CPDF_OffsetText& dx, const CPDF_OffsetText& dy);
  // The user-space origin under the block's CTM, so that a reader reaches it exactly. True
  // when the text is placed at its flow's start (where it continues from the last text
  // written, or a line the source placed itself): the array starts with its leading amount.
  bool WriteUserPosition(CQZ_GrowBuf& out, const CPDF_TextParams& params,
                         const CPDF_TextObject& text, const CPDF_TextFlow* flow);
  // (x, y) as a reader's position with the text's own matrix, not added to earlier offsets:
  // as a move from a line matrix at 0 (`asMove`, identity matrix only) or a whole "Tm".
  // `linear` is the text's matrix in the record's order.
  void WriteAbsolute(CQZ_GrowBuf& out, const std::array<double, 4>& linear, double x, double y,
                     bool asMove);
  void WriteImage(CQZ_GrowBuf& out, CPDF_ImageObject& image, bool largePage);
  // The item's code as the source's string held it.
  static void AppendItemCode(const CPDF_TextObject& text, int32_t i, const CPDF_Font* font,
                             CQZ_GrowBuf& out);

  static constexpr int32_t kTextKind = static_cast<int32_t>(PageObjectKind::kText);

  CPDF_ObjectHost* host_;
  // Names the resources the content refers to; none without a host.
  std::unique_ptr<CPDF_ResourceNamer> namer_;
  // The kind code of the last written object; kText means a text block is open.
  int32_t lastKind_ = 0;
  CPDF_CowRef<CPDF_ClipData> lastClip_;
  CPDF_CowRef<CPDF_StrokeParams> lastStroke_;
  CPDF_CowRef<CPDF_TextParams> lastText_;
  CPDF_CowRef<CPDF_ExtParams> lastExt_;
  CPDF_CowRef<CPDF_ColorPair> lastColors_;
  // The marks of the last written object, of which the first `openMarks_` are open.
  CPDF_MarkStack lastMarks_;
  int openMarks_ = 0;
  // The CTM the open text block was written under, and its steps when known.
  CQZ_Affine blockCtm_;
  std::shared_ptr<const CPDF_CtmStep> blockSteps_;
  bool blockStepsKnown_ = false;
  // The text position the written content has reached, as a reader keeps it: the sum of the
  // offsets written since the last "Tm", and that "Tm"'s translation, added last.
  double lastTextX_ = 0;
  double lastTextY_ = 0;
  double tmX_ = 0;
  double tmY_ = 0;
  // That text matrix's linear part, in the text record's order (a, c, b, d).
  std::array<double, 4> heldLinear_ = {1, 0, 0, 1};
  // The `Tr` operand a reader has in force; -1 when not known (after a "Q").
  int32_t modeInForce_ = 0;
  // The `Tz` operand a reader has in force in the open text block or clip text (100 where
  // either begins).
  double scaleInForce_ = 100;
  // Whether a reader's text position is still at its line start: no text shown since.
  bool atLineStart_ = true;
  // Where the last text written left a reader's text position, when known.
  bool endKnown_ = false;
  double endX_ = 0;
  double endY_ = 0;
  CPDF_ObjectPos cursor_ = nullptr;
  bool initialised_ = false;
};
