// A word as written: a run of regular and numeric bytes, or a name (its "/" and the word bytes
// after it), kept up to a bound while the bytes past it are consumed and dropped. The file
// lexer pulls bytes into it and the content tokenizer pushes them, so a word ends, and a name
// is cut, the same way in both; each reader sets its own bounds.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/byte_view.h"
#include "pdf/parser/lexer/char_class.h"
#include "pdf/parser/lexer/name_word_limit.h"

// `Capacity` is the longest token the owner keeps, its longest name as written included.
template <int Capacity>
class CPDF_WordToken {
 public:
  // No token: empty, and not a number.
  void Clear() {
    length_ = 0;
    number_ = false;
    name_ = false;
  }
  // A token whose first byte is `first` (a word byte, or a delimiter that stands alone or is
  // doubled with Append), keeping at most `maxBytes`.
  void Begin(uint8_t first, int maxBytes) {
    length_ = 0;
    maxBytes_ = std::min(maxBytes, Capacity);
    number_ = PDF_IsNumeric(first);
    name_ = false;
    Put(first);
  }
  // A name whose "/" was just read: the "/" is kept, then up to `maxDecoded` decoded bytes.
  void BeginName(int maxDecoded) {
    length_ = 0;
    maxBytes_ = Capacity;
    number_ = false;
    name_ = true;
    nameLimit_ = CPDF_NameWordLimit(maxDecoded);
    Put('/');
  }
  // Takes `b` when it continues the word (a regular or numeric byte); false leaves it to the
  // next token.
  bool Feed(uint8_t b) {
    if (!PDF_IsWordByte(b)) return false;
    if (name_) {
      if (nameLimit_.Keep(b)) Put(b);
      return true;
    }
    if (PDF_IsRegular(b)) number_ = false;
    Put(b);
    return true;
  }
  // A byte the reader has judged part of the token (the second "<" of "<<").
  void Append(uint8_t b) { Put(b); }
  // After the last byte: a name gives back the start of an escape that passed its bound.
  void End() {
    if (name_) length_ -= nameLimit_.Overrun();
    name_ = false;
  }

  CQZ_ByteView Bytes() const { return CQZ_ByteView(bytes_, length_); }
  bool IsEmpty() const { return length_ == 0; }
  // Only numeric bytes so far (the bytes of a number; its syntax is the reader's).
  bool IsNumber() const { return number_; }

 private:
  void Put(uint8_t b) {
    if (length_ < maxBytes_) bytes_[length_++] = b;
  }

  uint8_t bytes_[Capacity] = {};
  int length_ = 0;
  int maxBytes_ = Capacity;
  bool number_ = false;
  bool name_ = false;
  CPDF_NameWordLimit nameLimit_{0};
};
