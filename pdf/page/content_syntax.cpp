/*
 * Splits content bytes into tokens one byte at a time, so a token may span any number of Feed
 * calls. Operands go to the operand ring, or into the innermost open array or dictionary; other
 * keywords go to the sink, after which the operands are cleared. The stack of open containers is
 * separate from the ring and outlives both operators and stream ends. While an inline image is
 * being read, its reader gets every byte instead. A false result from Feed means the sink asked to
 * stop.
 */
#include "pdf/page/content_syntax.h"

#include <cstring>

#include "base/hex_digit.h"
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

// Only containers no parent holds are destroyed here; stored ones belong to the container around
// them.
CPDF_ContentSyntax::~CPDF_ContentSyntax() {
  while (!open_.empty()) {
    DiscardOpen(open_.back());
    open_.pop_back();
  }
}

bool CPDF_ContentSyntax::Feed(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    bool again = true;
    while (again) {
      // Step sets `again` when a byte ended one token without belonging to it, and the byte is
      // then read in the new state. In "1rg" the "r" ends the number 1 and then starts the
      // keyword.
      again = false;
      if (!Step(data[i], again)) return false;
    }
  }
  return true;
}

// Bytes past the limit are dropped but the token goes on, so its tail is not read as a new token.
// A limit of 0 drops the byte outright. The result is constant so that Step can return it
// directly.
bool CPDF_ContentSyntax::AppendToken(uint8_t b, int limit) {
  if (tokenLength_ < limit) token_[tokenLength_++] = b;
  return true;
}

bool CPDF_ContentSyntax::Step(uint8_t b, bool& again) {
  switch (state_) {
    case State::kBetween:
      return StepBetween(b);
    case State::kNumber:
    case State::kName:
    case State::kKeyword:
      if (state_ == State::kName && PDF_IsWordByte(b))
        return AppendToken(b, nameLimit_.Keep(b) ? kMaxNameTokenBytes : 0);
      if (PDF_IsWordByte(b) && (state_ != State::kNumber || PDF_IsNumeric(b)))
        return AppendToken(b, state_ == State::kKeyword ? kMaxKeywordBytes : kMaxTokenBytes);
      again = true;
      return EndToken();
    case State::kComment:
      if (b == '\r' || b == '\n') state_ = State::kBetween;
      return true;
    case State::kHexString: {
      if (b == '>') {
        EndHexString();
        return true;
      }
      // Bytes that are not hex digits, white space included, are skipped without disturbing a
      // half-read pair.
      const int digit = QZ_HexDigitValue(b);
      if (digit < 0) return true;
      if (hexHigh_ < 0) {
        hexHigh_ = digit;
      } else {
        string_.AppendByte(static_cast<uint8_t>(hexHigh_ << 4 | digit));
        hexHigh_ = -1;
      }
      return true;
    }
    case State::kLiteralString:
      // `escape_` is 0 outside an escape, 1 after a backslash, 2 or 3 after one or two octal
      // digits, and 5 after a backslash and carriage return.
      if (escape_ == 1) {
        escape_ = 0;
        switch (b) {
          case 'n': string_.AppendByte('\n'); break;
          case 'r': string_.AppendByte('\r'); break;
          case 't': string_.AppendByte('\t'); break;
          case 'b': string_.AppendByte('\b'); break;
          case 'f': string_.AppendByte('\f'); break;
          case '\r': escape_ = 5; break;
          case '\n': break;
          default:
            if (b >= '0' && b <= '7') {
              octal_ = b - '0';
              escape_ = 2;
            } else {
              // Other escaped bytes stand for themselves; an escaped parenthesis therefore lands
              // in the string without touching stringDepth_.
              string_.AppendByte(b);
            }
        }
        return true;
      }
      if (escape_ == 2 || escape_ == 3) {
        if (b >= '0' && b <= '7') {
          // For "\101" the value runs 1, 8, 65 and the third digit stores "A". In "\53x" the "x"
          // ends the escape at 43, a "+", and is then read again as an ordinary byte. Values above
          // 255 keep their low eight bits.
          octal_ = octal_ * 8 + (b - '0');
          if (++escape_ == 4) {
            string_.AppendByte(static_cast<uint8_t>(octal_));
            escape_ = 0;
          }
          return true;
        }
        string_.AppendByte(static_cast<uint8_t>(octal_));
        escape_ = 0;
        again = true;
        return true;
      }
      if (escape_ == 5) {
        escape_ = 0;
        // A line feed right after the escaped carriage return belongs to the same line break and
        // is swallowed; any other byte is read again.
        again = b != '\n';
        return true;
      }
      if (b == '\\') {
        escape_ = 1;
      } else if (b == '(') {
        ++stringDepth_;
        string_.AppendByte(b);
      } else if (b == ')') {
        // Balanced parentheses are part of the string: "(a(b)c)" goes through depths 1, 2, 1 and 0
        // and yields "a(b)c".
        if (--stringDepth_ == 0) return EndToken();
        string_.AppendByte(b);
      } else {
        string_.AppendByte(b);
      }
      return true;
    case State::kAfterLess:
      if (b == '<') {
        state_ = State::kBetween;
        OpenContainer(true);
        return true;
      }
      // The byte is read again as part of the string, so "<>" gives an empty string and the first
      // digit of "<41>" is not lost.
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
          // An array still open when the data begin is dropped, so that only complete entries
          // remain in the dictionary. This has to happen before the reader starts on the data.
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
      tokenLength_ = 0;
      return AppendToken(b, kMaxTokenBytes);
    case PDF_CharClass::kRegular:
      state_ = State::kKeyword;
      tokenLength_ = 0;
      return AppendToken(b, kMaxKeywordBytes);
    case PDF_CharClass::kDelimiter:
      break;
  }
  switch (b) {
    case '%':
      state_ = State::kComment;
      break;
    case '(':
      state_ = State::kLiteralString;
      string_.Clear();
      stringDepth_ = 1;
      escape_ = 0;
      break;
    case '/':
      state_ = State::kName;
      tokenLength_ = 0;
      nameLimit_ = CPDF_NameWordLimit(kMaxTokenBytes);
      break;
    case '<':
      state_ = State::kAfterLess;
      // Cleared before it is known whether a hex string or a dictionary follows; the second byte
      // decides.
      string_.Clear();
      hexHigh_ = -1;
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
  // Reset before the token is handled, so that a BeginInlineImage call made while the sink runs
  // the operator is not overwritten.
  state_ = State::kBetween;
  const CQZ_ByteView text(token_, tokenLength_);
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
      // Reached only when the stream ends inside an octal escape; within the stream, Step stores
      // the value before the closing parenthesis is read.
      if (escape_ == 2 || escape_ == 3) string_.AppendByte(static_cast<uint8_t>(octal_));
      escape_ = 0;
      Store(CPDF_StringObj::New(string_.AsView(), false));
      string_.Clear();
      return true;
    default:
      return true;
  }
}

void CPDF_ContentSyntax::EndName() {
  // Takes back the bytes the name limit reports as overrun, so they are not decoded with the rest.
  tokenLength_ -= nameLimit_.Overrun();
  // Names in containers are decoded too: kept as written, a "#" in them would be escaped
  // again by every writer, and the name would change with each rewrite.
  const CQZ_ByteStr name = DecodeName(CQZ_ByteView(token_, tokenLength_));
  if (open_.empty()) {
    operands_.PushName(name);
    return;
  }
  StoreContainerName(name.AsView());
}

void CPDF_ContentSyntax::EndHexString() {
  state_ = State::kBetween;
  // An odd last digit counts as the high half of a byte: "<4A5>" gives the bytes 4A and 50.
  if (hexHigh_ >= 0) string_.AppendByte(static_cast<uint8_t>(hexHigh_ << 4));
  hexHigh_ = -1;
  Store(CPDF_StringObj::New(string_.AsView(), true));
  string_.Clear();
}

bool CPDF_ContentSyntax::EndKeyword() {
  const CQZ_ByteView word(token_, tokenLength_);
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
  // `word` points into token_, which the next token overwrites, so it holds only for the duration
  // of this call. An operator met inside an open container still runs, and the container stays
  // open.
  sink_->OnOperator(word);
  operands_.Clear();
  return !sink_->StopRequested();
}

bool CPDF_ContentSyntax::InDictionary() const { return !open_.empty() && open_.back().dict; }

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
  // Reset even when the value was dropped, so pairing starts afresh: in "<< 5 /A 1 >>" the 5 is
  // lost and /A still gets 1.
  pendingKey_ = CQZ_ByteStr();
  expectKey_ = true;
}

void CPDF_ContentSyntax::StoreContainerName(CQZ_ByteView name) {
  // A name is a key or a value depending on its place: in "<< /A /B >>" the first sets the key and
  // the second is stored under it.
  if (InDictionary() && expectKey_) {
    pendingKey_ = CQZ_ByteStr(name.Left(std::min<int>(name.GetLength(), kMaxDictKeyBytes)));
    expectKey_ = false;
    return;
  }
  Store(CPDF_NameObj::New(name));
}

// A nested container is put into its parent as soon as it opens, and the stack keeps a plain
// pointer for filling it. `stored` records that the parent owns it; without that mark the stack
// has to free it. A null `obj` still occupies its level, so its closing bracket pairs up while its
// contents are dropped.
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
        if (!AsArray(parent.obj)->Push(child)) entry.obj = nullptr;
      }
    } else {
      if (parent.obj && !pendingKey_.IsEmpty()) {
        CPDF_Obj* child = entry.obj;
        entry.stored = true;
        entry.key = pendingKey_;
        if (!AsDict(parent.obj)->Put(pendingKey_, child)) entry.obj = nullptr;
      }
      // The key is used up by this child, or there was none, in which case the child stays
      // unstored and is discarded when it closes.
      pendingKey_ = CQZ_ByteStr();
    }
  }
  open_.push_back(std::move(entry));
  if (dict) {
    expectKey_ = true;
    pendingKey_ = CQZ_ByteStr();
  }
}

void CPDF_ContentSyntax::CloseContainer(bool dict) {
  // A bracket of the wrong kind is ignored: a "]" directly inside "<<" closes nothing.
  if (open_.empty() || open_.back().dict != dict) return;
  Container closed = std::move(open_.back());
  open_.pop_back();
  if (!closed.stored) {
    if (open_.empty())
      operands_.PushObject(CPDF_Owned<CPDF_Obj>(closed.obj));
    else
      Discard(closed.obj);  // it could not be stored in its parent
  }
  // The closed container was the value of a pair, so the dictionary around it expects a key next.
  if (InDictionary()) {
    expectKey_ = true;
    pendingKey_ = CQZ_ByteStr();
  }
}

void CPDF_ContentSyntax::DiscardOpen(Container& open) {
  if (!open.stored) Discard(open.obj);
  open.obj = nullptr;
}

// Cuts the stack back to the dictionaries below the outermost open array. With "<< /W 8 /D [1 0"
// open, /D is removed from the dictionary and /W stays.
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
    // Containers stored in a parent went with the array; only those the stack still owns are freed
    // here.
    if (!open_[i].stored) DiscardOpen(open_[i]);
  }
  open_.resize(first);
  if (InDictionary()) {
    expectKey_ = true;
    pendingKey_ = CQZ_ByteStr();
  }
}

// Uses the same stack as "<<", so the tokens that follow fill it as pairs. TakeOpenDictionary
// looks for it at the bottom, so it must be opened while nothing else is open.
void CPDF_ContentSyntax::OpenDictionary() { OpenContainer(true); }

CPDF_Owned<CPDF_DictObj> CPDF_ContentSyntax::TakeOpenDictionary() {
  CPDF_Owned<CPDF_DictObj> dict;
  if (!open_.empty() && open_.front().dict && !open_.front().stored) {
    dict.reset(AsDict(open_.front().obj));
    // Ownership passes to the caller, so the stack's pointer is cleared. Containers already stored
    // inside leave with the dictionary, even if they were never closed.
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
  // Set before the sink is called. With no image to hand over, the stop request is still asked
  // for.
  state_ = State::kBetween;
  CPDF_Owned<CPDF_StreamObj> image = inlineImage_->TakeImage();
  if (!sink_) return true;
  if (image) sink_->OnInlineImage(std::move(image));
  return !sink_->StopRequested();
}

// Ends a token at the end of a stream as if a delimiter followed; an unterminated string is kept
// with what it has. Open containers are left alone, so an array begun in one stream can be closed
// in the next. A stop request is not reported here, so the caller has to ask for it.
void CPDF_ContentSyntax::FinishToken() {
  switch (state_) {
    case State::kNumber:
    case State::kName:
    case State::kKeyword:
    case State::kLiteralString:
      EndToken();
      break;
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
  state_ = State::kBetween;
}
