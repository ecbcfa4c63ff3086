// Selects the content streams of a page or a form, feeds their decoded bytes to an
// interpreter block by block, and finishes the parse by dropping clips that clip nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "base/geometry/affine.h"
#include "base/mem_mgr.h"
#include "pdf/page/content_interpreter.h"
#include "pdf/page/parse_options.h"

class CPDF_FormContent;
class CPDF_ObjectHost;
class CPDF_Obj;
class CPDF_StreamBlockReader;
struct CPDF_Type3GlyphRecord;

class CPDF_ContentLoader : public CQZ_Object {
 public:
  enum Status : int32_t { kIdle = 0, kRunning = 1, kDone = 2 };

  // A page host needs a document and a dictionary; without them, or without content
  // streams, the loader is done at once.
  static std::unique_ptr<CPDF_ContentLoader> ForPage(CPDF_ObjectHost* host,
                                                     const ParseOptions& options);
  // `parentState` (may be null) supplies the state the form is drawn with; `parentBase` (may
  // be null) the matrix applied after the parent's CTM. `budget` null: the form's own.
  static std::unique_ptr<CPDF_ContentLoader> ForForm(CPDF_FormContent* form,
                                                     const CPDF_InterpState* parentState,
                                                     const CQZ_Affine* parentBase,
                                                     const ParseOptions& options, int32_t level,
                                                     CPDF_ParseBudget* budget);
  ~CPDF_ContentLoader();
  CPDF_ContentLoader(const CPDF_ContentLoader&) = delete;
  CPDF_ContentLoader& operator=(const CPDF_ContentLoader&) = delete;

  // Receives the `d0`/`d1` values and the missing-resource flag when the parse ends.
  void SetGlyphRecord(CPDF_Type3GlyphRecord* record) { glyphRecord_ = record; }

  // Runs until the content is parsed, or until `pause` (may be null) asks to pause between
  // two streams. True when done.
  bool Continue(IPDF_ParsePause* pause);
  Status GetStatus() const { return status_; }
  // What the parse (shared with the page's when it is a form drawn on one) has spent, and
  // whether it stopped at a limit.
  const CPDF_ParseBudget& Budget() const { return *budget_; }

  // Idle; use ForPage or ForForm.
  CPDF_ContentLoader(CPDF_ObjectHost* host, const ParseOptions& options);

 private:
  // The stream at the current index, or null (the index then moves on).
  const CPDF_StreamObj* CurrentStream() const;
  void Finish();
  // Ends the parse before the content's end.
  void Stop();
  void HandGlyphRecord();

  Status status_ = kIdle;
  CPDF_ObjectHost* host_;
  ParseOptions options_;
  CPDF_Type3GlyphRecord* glyphRecord_ = nullptr;
  CPDF_Obj* contents_ = nullptr;  // a stream or an array of them
  int streamCount_ = 0;
  int streamIndex_ = 0;
  CPDF_ParseBudget ownBudget_;
  // The budget of the whole parse: the own one, or the one of the page that draws this form.
  CPDF_ParseBudget* budget_ = &ownBudget_;
  std::unique_ptr<CPDF_ContentInterpreter> interp_;
  std::unique_ptr<CPDF_StreamBlockReader> reader_;
  CQZ_UniqueBlock<uint8_t> chunk_;
};
