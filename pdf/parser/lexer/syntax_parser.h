// The PDF lexer: words and objects from the bytes of a file or of decoded object-stream data.
#pragma once

#include <cstdint>
#include <mutex>

#include "base/byte_string.h"
#include "base/mem_mgr.h"
#include "pdf/objects/parse_context.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/parser/lexer/lexer_limits.h"
#include "pdf/parser/lexer/word_token.h"

class CPDF_CryptoHandler;
class CPDF_DictObj;
class CPDF_ObjTable;
class CPDF_StreamObj;
class CQZ_GrowBuf;
class IQZ_FileRead;

// Reads through a small window over an IQZ_FileRead. Every position taken or answered is
// relative to the header offset. The file is borrowed: it must outlive the attachment.
// The owner takes Lock() around every seek-and-read sequence; the lock is recursive because
// following an indirect stream `Length` re-enters the lexer on the same thread.
class CPDF_SyntaxParser : public CQZ_Object {
 public:
  CPDF_SyntaxParser();
  virtual ~CPDF_SyntaxParser();
  CPDF_SyntaxParser(const CPDF_SyntaxParser&) = delete;
  CPDF_SyntaxParser& operator=(const CPDF_SyntaxParser&) = delete;

  // Starts reading `file` at position 0 = absolute `headerOffset`. Streams longer than
  // `inMemoryLimit`, and all streams once the memory budget is spent, stay in the file.
  // False when the window cannot be allocated.
  bool Attach(IQZ_FileRead* file, uint32_t headerOffset,
              int64_t inMemoryLimit = kStreamInMemoryLimit);

  uint32_t HeaderOffset() const { return headerOffset_; }
  // Absolute length of the file.
  int64_t FileLength() const { return fileLength_; }
  int64_t Position() const { return pos_; }
  void SetPosition(int64_t pos) { pos_ = pos; }
  IQZ_FileRead* File() const { return file_; }

  // Installed by the owner after the security setup; null means not encrypted.
  void SetCryptoHandler(CPDF_CryptoHandler* handler) { crypto_ = handler; }
  // The encryption dictionary, for streams under a crypt filter of their own (not decrypted).
  void SetEncryptDict(const CPDF_DictObj* dict) { encryptDict_ = dict; }
  CPDF_CryptoHandler* CryptoHandler() const { return crypto_; }
  // The stream data of this object number are never decrypted (0 = objects read without a
  // number, such as trailers and cross-reference streams).
  void SetNoDecryptObjNum(uint32_t objnum) { noDecryptObjNum_ = objnum; }
  uint32_t NoDecryptObjNum() const { return noDecryptObjNum_; }

  std::recursive_mutex& Lock() { return lock_; }

  // --- Bytes ---
  // The byte at the current position; advances. False at or past the end of the file.
  virtual bool NextChar(uint8_t& ch);
  // The byte at `pos` without moving, through a window that starts there / ends there.
  bool PeekAt(int64_t pos, uint8_t& ch);
  bool PeekBackAt(int64_t pos, uint8_t& ch);
  // `count` bytes at the current position straight from the file; advances on success.
  bool ReadBytes(uint8_t* buffer, size_t count);

  // --- Words ---
  // The next word (at most kMaxWordLength bytes are kept; a name word keeps kMaxNameLength
  // decoded bytes). The view stays valid until the next call into the lexer; empty at the end
  // of the file.
  CQZ_ByteView NextWord(bool* isNumber = nullptr);
  CQZ_ByteStr NextWordText(bool* isNumber = nullptr);
  // The next word's value by the decimal-integer rule, 0 when it is not numeric.
  int32_t NextNumber();
  int64_t NextNumber64();
  // The body of a string whose "(" / "<" was just read.
  CQZ_ByteStr ReadLiteralString();
  CQZ_ByteStr ReadHexString();
  // To just after the next line end (LF, CR LF or a lone CR).
  void SkipLine();
  // Over white space and comments, stopping before the next other byte.
  void SkipSpace();

  // --- Searching --- (a limit of 0 means no limit)
  // Moves to the first byte of the next (or previous) occurrence of `tag`; with `wholeWord`
  // only where the tag is not glued to word bytes on either side. False leaves the position.
  bool SearchWord(CQZ_ByteView tag, bool wholeWord, bool forward, int64_t limit);
  // `tags` holds zero-separated tags; the index of the one that occurs first going forward
  // (the first listed on a tie), with the position at its first byte; -1 leaves the position.
  int SearchWords(CQZ_ByteView tags, bool wholeWord, int64_t limit);
  // Offset from the current position to the next occurrence of `tag` that is followed by
  // white space; the position ends just after the tag. -1 when there is none.
  int64_t FindTag(CQZ_ByteView tag, int64_t limit);

  // --- Objects ---
  // The next object, or null. `level` is the nesting depth (reads above kMaxObjectNesting
  // answer null without consuming anything). Strings are decrypted with objnum/gen when
  // `decryptStrings` is set and a crypto handler is installed. The caller owns the result.
  CPDF_Obj* ReadObject(CPDF_ObjTable* table, uint32_t objnum, uint32_t gen, int level,
                       CPDF_ParseContext* context, bool decryptStrings);
  // The same with the stricter rules of the rebuild scan.
  CPDF_Obj* ReadObjectStrict(CPDF_ObjTable* table, uint32_t objnum, uint32_t gen, int level,
                             CPDF_ParseContext* context);
  // The stream whose "stream" keyword was just read, over `dict`; none when its end cannot
  // be found (the dictionary is then discarded).
  CPDF_Owned<CPDF_StreamObj> ReadStreamBody(CPDF_Owned<CPDF_DictObj> dict,
                                            CPDF_ParseContext* context, uint32_t objnum,
                                            uint32_t gen);

 private:
  enum class ReadMode { kTolerant, kStrict };
  // Where an unlimited FindTag for one tag last started and the position of what it found
  // (-1: nothing up to the end of the file): no occurrence starts in between, so repairing
  // many streams does not rescan the same bytes.
  struct TagSearch {
    int64_t from = -1;
    int64_t found = -1;
  };

  // Bytes and words (syntax_parser.cpp).
  int64_t RelativeLength() const { return fileLength_ - static_cast<int64_t>(headerOffset_); }
  bool AbsoluteOf(int64_t pos, int64_t* abs) const;
  bool FillWindow(int64_t absStart);
  bool ReadCharAt(int64_t pos, uint8_t& ch, bool backward);
  void SkipComment();
  // NextWord without producing a view; wordStart_ is where the word began.
  void ReadWord();
  // The word bytes that follow, into word_; the byte after them is left to read.
  void ReadWordBytes();
  CQZ_ByteView WordView() const { return word_.Bytes(); }
  bool WordIs(const char* text) const;
  // A string's bytes through `Decoder` up to its closing byte or the end of the file.
  template <typename Decoder>
  CQZ_ByteStr ReadStringBody();
  bool MatchesAt(int64_t start, CQZ_ByteView tag, bool backward);
  bool IsWholeWordMatch(int64_t start, CQZ_ByteView tag);

  // Objects (syntax_parser_object.cpp).
  CPDF_Owned<CPDF_Obj> ReadObjectImpl(ReadMode mode, CPDF_ObjTable* table, uint32_t objnum,
                                      uint32_t gen, int level, CPDF_ParseContext* context,
                                      bool decryptStrings);
  CPDF_Owned<CPDF_Obj> ReadArray(ReadMode mode, CPDF_ObjTable* table, uint32_t objnum,
                                 uint32_t gen, int level, bool decryptStrings);
  CPDF_Owned<CPDF_Obj> ReadDict(ReadMode mode, CPDF_ObjTable* table, uint32_t objnum,
                                uint32_t gen, int level, CPDF_ParseContext* context,
                                bool decryptStrings);
  void RereadSignatureContents(CPDF_DictObj* dict, int64_t contentsPos, CPDF_ObjTable* table,
                               uint32_t objnum, uint32_t gen, int level);
  // Appends the plain form of `data` to `out`. Whatever the handler produced stands, also
  // when it reports a failure on the way.
  static void DecryptTo(CPDF_CryptoHandler* crypto, CQZ_ByteView data, uint32_t objnum,
                        uint32_t gen, CQZ_GrowBuf& out);

  // Stream bodies (syntax_parser_stream.cpp).
  void ResetStreamState();
  int64_t StreamLength(const CPDF_DictObj* dict, uint32_t objnum);
  // FindTag without limit from relative position `from`, reusing and updating `memo`.
  int64_t FindTagFrom(int64_t from, CQZ_ByteView tag, TagSearch& memo);
  // Length of a line end (CR LF, LF or CR) that ends `end` bytes after `dataStart`.
  int TrailingLineEnd(int64_t dataStart, int64_t end);

  IQZ_FileRead* file_ = nullptr;
  uint32_t headerOffset_ = 0;
  int64_t fileLength_ = 0;
  int64_t pos_ = 0;
  CQZ_UniqueBlock<uint8_t> window_;
  int64_t windowStart_ = 0;
  int64_t windowSize_ = 0;
  CPDF_WordToken<kMaxNameWordLength> word_;
  int64_t wordStart_ = 0;
  uint32_t noDecryptObjNum_ = 0;
  CPDF_CryptoHandler* crypto_ = nullptr;
  const CPDF_DictObj* encryptDict_ = nullptr;
  int64_t inMemoryLimit_ = kStreamInMemoryLimit;
  // Bytes that may still be copied into memory streams (kStreamMemoryBudgetFactor).
  int64_t streamMemoryBudget_ = 0;
  // Objects whose stream `Length` is being followed, innermost last.
  uint32_t lengthReads_[kMaxParseNesting] = {};
  int lengthReadCount_ = 0;
  TagSearch endStreamSearch_;
  TagSearch endObjSearch_;
  std::recursive_mutex lock_;
};
