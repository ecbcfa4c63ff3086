/*
 * Splits content bytes into tokens, one byte at a time, and builds operands from them. Step runs a
 * state machine whose state survives between Feed calls, so a token may lie across two blocks.
 * Finished values go to the operand list or, while an array or dictionary is open, into the
 * innermost entry of the open_ stack. A keyword is handed to the sink, which reads the operands
 * before they are cleared. The sink can switch the machine to inline image mode, where bytes go to
 * the inline image reader until it completes or gives up.
 */
#include "pdf/page/content_syntax.h"

#include <algorithm>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/content_sink.h"
#include "pdf/page/inline_image_reader.h"
#include "pdf/parser/lexer/char_class.h"
#include "pdf/parser/lexer/syntax_encoding.h"

CPDF_ContentSyntax::CPDF_ContentSyntax(IPDF_ContentSink* sink)
    : sink_(sink), inlineImage_(std::make_unique<CPDF_InlineImageReader>(sink)) {}

// The entries hold raw pointers, so whatever is not yet stored in a parent has to be freed by
// hand.
CPDF_ContentSyntax::~CPDF_ContentSyntax() {
  while (!open_.empty()) {
    DiscardOpen(open_.back());
    open_.pop_back();
  }
}

// False means the sink asked to stop; the rest of the data is then left unread.
bool CPDF_ContentSyntax::Feed(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    bool again = true;
    while (again) {
      again = false;
      if (!Step(data[i], again)) return false;
    }
  }
  return true;
}

// Sets `again` when the byte ended a token without belonging to it and must be read in the new
// state. No state entered that way asks for it again, so a byte is read at most twice.
bool CPDF_ContentSyntax::Step(uint8_t b, bool& again) {
  switch (state_) {
    case State::kBetween:
      return StepBetween(b);
    case State::kNumber:
    case State::kName:
    case State::kKeyword:
      // A regular byte ends a number and begins a keyword: "12abc" is 12 and abc.
      if ((state_ != State::kNumber || !PDF_IsRegular(b)) && word_.Feed(b)) return true;
      again = true;
      return EndToken();
    case State::kComment:
      if (b == '\r' || b == '\n') state_ = State::kBetween;
      return true;
    case State::kHexString:
      if (hex_.Feed(b)) EndHexString();
      return true;
    case State::kLiteralString:
      return literal_.Feed(b) ? EndToken() : true;
    case State::kAfterLess:
      if (b == '<') {
        state_ = State::kBetween;
        OpenContainer(true);
        return true;
      }
      // The byte after "<" already belongs to the string and is read again as such; "<>" thus
      // gives an empty string.
      state_ = State::kHexString;
      again = true;
      return true;
    case State::kAfterGreater:
      state_ = State::kBetween;
      if (b == '>') {
        CloseContainer(true);
        return true;
      }
      // A lone ">" is dropped and the byte after it read afresh.
      again = true;
      return true;
    case State::kInlineImage:
      switch (inlineImage_->FeedByte(b)) {
        case CPDF_InlineImageReader::Result::kMore:
          return true;
        case CPDF_InlineImageReader::Result::kAbandoned:
          state_ = State::kBetween;
          return true;
        case CPDF_InlineImageReader::Result::kDataBegins:
          // Containers stay open across operators, so an array left open here would go on
          // swallowing the operands that follow the image.
          DropOpenArrays();
          inlineImage_->StartData();
          return true;
        case CPDF_InlineImageReader::Result::kComplete:
          return CompleteInlineImage();
      }
      return true;
  }
  return true;
}

bool CPDF_ContentSyntax::StepBetween(uint8_t b) {
  switch (PDF_GetCharClass(b)) {
    case PDF_CharClass::kWhite:
      return true;
    case PDF_CharClass::kNumeric:
      state_ = State::kNumber;
      word_.Begin(b, kMaxTokenBytes);
      return true;
    case PDF_CharClass::kRegular:
      state_ = State::kKeyword;
      word_.Begin(b, kMaxKeywordBytes);
      return true;
    case PDF_CharClass::kDelimiter:
      break;
  }
  switch (b) {
    case '%':
      state_ = State::kComment;
      break;
    case '(':
      state_ = State::kLiteralString;
      literal_.Reset();
      break;
    case '/':
      state_ = State::kName;
      word_.BeginName(kMaxTokenBytes);
      break;
    case '<':
      state_ = State::kAfterLess;
      hex_.Reset();
      break;
    case '>':
      state_ = State::kAfterGreater;
      break;
    case '[':
      OpenContainer(false);
      break;
    case ']':
      CloseContainer(false);
      break;
    default:  // "{", "}" and a stray ")" carry nothing
      break;
  }
  return true;
}

bool CPDF_ContentSyntax::EndToken() {
  const State ended = state_;
  // Reset before the token is handled, because an operator may call BeginInlineImage, and the
  // state it sets must last.
  state_ = State::kBetween;
  word_.End();
  const CQZ_ByteView text = word_.Bytes();
  switch (ended) {
    case State::kNumber:
      if (open_.empty())
        operands_.PushNumber(text);
      else
        Store(CPDF_NumberObj::NewFromText(text));
      return true;
    case State::kName:
      EndName();
      return true;
    case State::kKeyword:
      return EndKeyword();
    case State::kLiteralString:
      literal_.Finish();
      Store(CPDF_StringObj::New(literal_.Bytes(), false));
      return true;
    default:
      return true;
  }
}

// Mid(1) takes off the leading slash, and decoding turns "/A#20B" into "A B".
void CPDF_ContentSyntax::EndName() {
  // Names in containers are decoded too: kept as written, a "#" in them would be escaped
  // again by every writer, and the name would change with each rewrite.
  const CQZ_ByteStr name = DecodeName(word_.Bytes().Mid(1));
  if (open_.empty()) {
    operands_.PushName(name);
    return;
  }
  StoreContainerName(name.AsView());
}

void CPDF_ContentSyntax::EndHexString() {
  state_ = State::kBetween;
  hex_.Finish();
  Store(CPDF_StringObj::New(hex_.Bytes(), true));
}

// true, false and null are values and go where other operands go; any other word is an operator.
// Only finished operands are cleared after it: a container still open stays on open_.
bool CPDF_ContentSyntax::EndKeyword() {
  const CQZ_ByteView word = word_.Bytes();
  if (word == "true" || word == "false") {
    Store(CPDF_BoolObj::New(word == "true"));
    return true;
  }
  if (word == "null") {
    Store(CPDF_NullObj::New());
    return true;
  }
  if (!sink_) {
    operands_.Clear();
    return true;
  }
  sink_->OnOperator(word);
  operands_.Clear();
  return !sink_->StopRequested();
}

bool CPDF_ContentSyntax::InDictionary() const { return !open_.empty() && open_.back().dict; }

// Takes ownership and places the value by what is open. In a dictionary it completes the pending
// key: "<< 1 /A 2 3 /B 4 >>" keeps A = 2 and B = 4, while 1 and 3 have no key and are dropped.
void CPDF_ContentSyntax::Store(CPDF_Owned<CPDF_Obj> obj) {
  if (!obj) return;
  if (open_.empty()) {
    operands_.PushObject(std::move(obj));
    return;
  }
  Container& parent = open_.back();
  if (!parent.dict) {
    if (parent.obj) AsArray(parent.obj)->Push(std::move(obj));
    return;
  }
  // A value without a key (or in key position) is dropped.
  if (parent.obj && !pendingKey_.IsEmpty()) AsDict(parent.obj)->Put(pendingKey_, std::move(obj));
  pendingKey_ = CQZ_ByteStr();
  expectKey_ = true;
}

// A name is a key or a value by position: in "/A /B" the first sets the pending key and the second
// is stored under it. An empty name used as a key counts as no key, so its value is dropped.
void CPDF_ContentSyntax::StoreContainerName(CQZ_ByteView name) {
  if (InDictionary() && expectKey_) {
    pendingKey_ = CQZ_ByteStr(name.Left(std::min<int>(name.GetLength(), kMaxDictKeyBytes)));
    expectKey_ = false;
    return;
  }
  Store(CPDF_NameObj::New(name));
}

// Opens a container and attaches it to its parent at once, so that closing it needs no further
// storing. An opener that is ignored leaves its closer to act on the container around it: in "[ [
// 1 ] 2 ]" the first "]" ends the outer array as [1], and 2 becomes an operand of its own.
void CPDF_ContentSyntax::OpenContainer(bool dict) {
  if (static_cast<int>(open_.size()) >= kMaxOpenContainers) return;
  // Arrays nest only inside dictionaries.
  if (!dict && !open_.empty() && !open_.front().dict && !open_.back().dict) return;
  Container entry;
  entry.dict = dict;
  entry.obj = dict ? static_cast<CPDF_Obj*>(CPDF_DictObj::New().release())
                   : static_cast<CPDF_Obj*>(CPDF_ArrayObj::New().release());
  if (!open_.empty() && entry.obj) {
    Container& parent = open_.back();
    if (!parent.dict) {
      if (parent.obj) {
        CPDF_Obj* child = entry.obj;
        entry.stored = true;
        // When storing fails, the entry stays open without an object: its contents are parsed and
        // dropped, and its closer still pairs up.
        if (!AsArray(parent.obj)->Push(child)) entry.obj = nullptr;
      }
    } else {
      // Without a key the container stays unstored and is owned by its entry, which CloseContainer
      // discards. Its contents are still parsed, so they cannot be mistaken for keys of the
      // parent.
      if (parent.obj && !pendingKey_.IsEmpty()) {
        CPDF_Obj* child = entry.obj;
        entry.stored = true;
        // Kept because pendingKey_ is reused by inner dictionaries, and DropOpenArrays needs the
        // key to take the array out again.
        entry.key = pendingKey_;
        if (!AsDict(parent.obj)->Put(pendingKey_, child)) entry.obj = nullptr;
      }
      pendingKey_ = CQZ_ByteStr();
    }
  }
  open_.push_back(std::move(entry));
  if (dict) {
    expectKey_ = true;
    pendingKey_ = CQZ_ByteStr();
  }
}

// A closer of the wrong kind is ignored: "[ 1 >> 2 ]" gives [1 2].
void CPDF_ContentSyntax::CloseContainer(bool dict) {
  if (open_.empty() || open_.back().dict != dict) return;
  Container closed = std::move(open_.back());
  open_.pop_back();
  if (!closed.stored) {
    if (open_.empty())
      operands_.PushObject(CPDF_Owned<CPDF_Obj>(closed.obj));
    else
      Discard(closed.obj);  // it could not be stored in its parent
  }
  // One pendingKey_ and expectKey_ pair serves all levels. A container inside a dictionary stands
  // in value position, so once it closes the parent waits for a key.
  if (InDictionary()) {
    expectKey_ = true;
    pendingKey_ = CQZ_ByteStr();
  }
}

// A stored object belongs to its parent and is freed with it; only an unstored one is freed here.
void CPDF_ContentSyntax::DiscardOpen(Container& open) {
  if (!open.stored) Discard(open.obj);
  open.obj = nullptr;
}

// Drops the outermost open array and everything opened inside it, but keeps the dictionaries
// around it.
void CPDF_ContentSyntax::DropOpenArrays() {
  size_t first = 0;
  while (first < open_.size() && open_[first].dict) ++first;
  if (first == open_.size()) return;
  // Taking the outermost open array out of its parent takes everything inside it along.
  Container& array = open_[first];
  if (array.stored && array.obj && first > 0) {
    CPDF_Obj* parent = open_[first - 1].obj;
    if (open_[first - 1].dict)
      AsDict(parent)->Remove(array.key);
    else
      AsArray(parent)->Drop(Count(AsArray(parent)) - 1);
  } else {
    DiscardOpen(array);
  }
  for (size_t i = first + 1; i < open_.size(); ++i) {
    // An unstored container hangs on no parent, so removing the outer array did not free it.
    if (!open_[i].stored) DiscardOpen(open_[i]);
  }
  open_.resize(first);
  if (InDictionary()) {
    expectKey_ = true;
    pendingKey_ = CQZ_ByteStr();
  }
}

void CPDF_ContentSyntax::OpenDictionary() { OpenContainer(true); }

// Hands the outermost dictionary to the caller even if it was not closed, and empties the stack.
// If the outermost container is not a dictionary, or nothing is open, the caller gets a new empty
// one.
CPDF_Owned<CPDF_DictObj> CPDF_ContentSyntax::TakeOpenDictionary() {
  CPDF_Owned<CPDF_DictObj> dict;
  if (!open_.empty() && open_.front().dict && !open_.front().stored) {
    dict.reset(AsDict(open_.front().obj));
    // Cleared because the caller owns the dictionary from here on.
    open_.front().obj = nullptr;
  }
  // When the dictionary was closed early, what is open now is a container of its own.
  for (size_t i = dict ? 1 : 0; i < open_.size(); ++i) {
    if (!open_[i].stored) DiscardOpen(open_[i]);
  }
  open_.clear();
  return dict ? std::move(dict) : CPDF_DictObj::New();
}

void CPDF_ContentSyntax::BeginInlineImage() {
  state_ = State::kInlineImage;
  inlineImage_->Begin();
}

bool CPDF_ContentSyntax::CompleteInlineImage() {
  state_ = State::kBetween;
  CPDF_Owned<CPDF_StreamObj> image = inlineImage_->TakeImage();
  if (!sink_) return true;
  // The reader may have no image to give; the stop request is checked all the same.
  if (image) sink_->OnInlineImage(std::move(image));
  return !sink_->StopRequested();
}

// Ends the token at the end of a stream as if a delimiter had followed. Open containers are kept,
// so "[ 1" in one stream and "2 ]" in the next make one array. A stop request is not reported
// here; the caller has to ask for it, as CPDF_ContentLoader::Continue does.
void CPDF_ContentSyntax::FinishToken() {
  switch (state_) {
    case State::kNumber:
    case State::kName:
    case State::kKeyword:
    case State::kLiteralString:
      EndToken();
      break;
    case State::kAfterLess:  // an empty string, as when a space had followed the "<"
    case State::kHexString:
      EndHexString();
      break;
    case State::kInlineImage:
      if (inlineImage_->FinishAtEnd()) {
        CompleteInlineImage();
        return;
      }
      break;
    default:
      break;
  }
  // Also ends a comment, a lone ">" and an inline image that could not be completed, so the next
  // stream starts between tokens.
  state_ = State::kBetween;
}
