// The content tokenizer: a byte-class state machine that turns content bytes into operands and
// operators. Words, names and strings are read by the lexer's token readers, as in the file.
// Bytes arrive in blocks; a token may span blocks but never content streams (the caller
// finishes the open token at the end of each stream).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/byte_string.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/operand_stack.h"
#include "pdf/parser/lexer/hex_string_decoder.h"
#include "pdf/parser/lexer/literal_string_decoder.h"
#include "pdf/parser/lexer/word_token.h"

class IPDF_ContentSink;
class CPDF_DictObj;
class CPDF_InlineImageReader;

class CPDF_ContentSyntax {
 public:
  // `sink` may be null: keywords are then ignored (used to parse an inline image's
  // dictionary text).
  explicit CPDF_ContentSyntax(IPDF_ContentSink* sink);
  ~CPDF_ContentSyntax();
  CPDF_ContentSyntax(const CPDF_ContentSyntax&) = delete;
  CPDF_ContentSyntax& operator=(const CPDF_ContentSyntax&) = delete;

  // Consumes the bytes; stops early (answering false) when the sink asks to stop after an
  // operator or inline image.
  bool Feed(const uint8_t* data, size_t size);
  // Completes the token open at the end of a stream: a name, keyword, number or string as if a
  // delimiter followed; inline-image data read without a length are completed; a comment, an
  // inline-image dictionary and counted image data are dropped.
  void FinishToken();
  // Called by the `BI` operator: the following bytes are an inline image's dictionary text.
  void BeginInlineImage();

  // Between tokens and outside any array or dictionary: the next byte that is not white space
  // begins an operand, an operator or a comment.
  bool BetweenTokens() const { return state_ == State::kBetween && open_.empty(); }

  CPDF_OperandStack& Operands() { return operands_; }
  const CPDF_OperandStack& Operands() const { return operands_; }

  // After feeding a dictionary's content behind an opened "<<" (see OpenDictionary): takes
  // that dictionary, or an empty one when it was closed or lost; open inner containers not
  // held by it are discarded.
  CPDF_Owned<CPDF_DictObj> TakeOpenDictionary();
  void OpenDictionary();

  // Arrays still open are taken out of their parents and discarded (an inline image's data
  // begin).
  void DropOpenArrays();

 private:
  enum class State : uint8_t {
    kBetween,
    kNumber,
    kName,
    kKeyword,
    kComment,
    kHexString,
    kLiteralString,
    kAfterLess,     // "<" seen
    kAfterGreater,  // ">" seen
    kInlineImage,
  };
  struct Container {
    CPDF_Obj* obj = nullptr;  // owned unless `stored`; null when it could not be made
    bool dict = false;
    bool stored = false;
    CQZ_ByteStr key;  // the key it is stored under in a parent dictionary
  };

  // Handles one byte; false when feeding must stop.
  bool Step(uint8_t b, bool& again);
  bool StepBetween(uint8_t b);
  bool EndToken();
  bool EndKeyword();
  void EndName();
  void EndHexString();
  void OpenContainer(bool dict);
  void CloseContainer(bool dict);
  // Stores a finished object: as an operand, in the open array, or in the open dictionary.
  void Store(CPDF_Owned<CPDF_Obj> obj);
  // A name token in container context: a key or a value, with its bytes as written.
  void StoreContainerName(CQZ_ByteView raw);
  void DiscardOpen(Container& open);
  bool InDictionary() const;
  bool CompleteInlineImage();

  IPDF_ContentSink* sink_;
  State state_ = State::kBetween;
  CPDF_OperandStack operands_;
  std::vector<Container> open_;
  CQZ_ByteStr pendingKey_;
  bool expectKey_ = false;

  // The open number, name or keyword; a name keeps its "/".
  CPDF_WordToken<1 + kMaxNameTokenBytes> word_;
  CPDF_LiteralStringDecoder literal_;
  CPDF_HexStringDecoder hex_;

  std::unique_ptr<CPDF_InlineImageReader> inlineImage_;
};
