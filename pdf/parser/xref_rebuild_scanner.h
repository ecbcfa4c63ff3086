#ifndef PDF_PARSER_XREF_REBUILD_SCANNER_H_
#define PDF_PARSER_XREF_REBUILD_SCANNER_H_

#include <cstddef>
#include <cstdint>

// The byte-level state machine of the whole-file cross-reference rebuild. It walks the file in
// fixed-size blocks, outside strings and comments, and reports every object header
// ("<num> <gen> obj") and every "trailer" keyword to its listener; the listener parses what
// follows and tells the scan where to go on. Positions are relative to the header offset.
class CPDF_RebuildScanner {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // Fills `buffer` with up to `size` bytes from `position`; answers the count read (0 ends
    // the scan).
    virtual size_t ReadBlock(int64_t position, uint8_t* buffer, size_t size) = 0;
    // An object header whose number's first digit is at `start`. Answers where the scan
    // resumes (where parsing the object stopped); the scan never resumes before `minResume`,
    // the position just after the header.
    virtual int64_t OnObjectHeader(uint32_t objnum, uint32_t generation, int64_t start,
                                   int64_t minResume) = 0;
    // A "trailer" keyword at `position`; the scan itself goes on right after the keyword.
    virtual void OnTrailer(int64_t position) = 0;
  };

  // Scans `length` bytes from position 0 and answers the position that closes the last
  // object's extent: the last "xref" keyword when it follows the last object header, else the
  // last "trailer" keyword when that does, else `length`.
  int64_t Run(int64_t length, Listener& listener);

 private:
  enum class State : uint8_t {
    kOutside = 0,
    kTokenStart = 1,
    kObjNum = 2,
    kBeforeGen = 3,
    kGen = 4,
    kAfterGen = 5,
    kObjKeyword = 6,
    kTrailerKeyword = 7,
    kXRefKeyword = 8,
    kComment = 9,
    kLiteralString = 10,
    kAfterLess = 11,
    kAfterBackslash = 13,
    kWordTail = 14,
  };

  // What processing one byte asks the block loop to do next.
  enum class Step : uint8_t { kNext, kAgain, kJump };

  Step Process(uint8_t byte, int64_t position, Listener& listener);

  State state_ = State::kOutside;
  uint32_t matched_ = 0;  // letters of a keyword matched; also the "<" flag of kAfterLess
  uint32_t depth_ = 0;    // literal-string nesting
  uint32_t objnum_ = 0;
  int64_t objnumStart_ = 0;
  uint32_t generation_ = 0;
  int64_t generationStart_ = 0;
  int64_t lastObjectStart_ = -1;
  int64_t lastTrailer_ = -1;
  int64_t lastXref_ = -1;
  int64_t jumpTo_ = 0;  // where to go on after kJump
};

#endif  // PDF_PARSER_XREF_REBUILD_SCANNER_H_
