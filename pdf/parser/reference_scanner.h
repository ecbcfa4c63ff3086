// Reads an object stored in the file for the references it makes and the extent of its bytes,
// without building it: a byte scan that knows strings, names, comments and containers. It
// answers only for the plain shapes that nearly every object has — "N G obj", one dictionary
// or array, "endobj"; or a dictionary with a `Length`, "stream", the data, "endstream",
// "endobj" — and declines anything else, which the caller then reads with the full parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class IQZ_FileRead;

class CPDF_ReferenceScanner {
 public:
  // Positions are relative to the header at `headerOffset`; the file must outlive the scanner.
  CPDF_ReferenceScanner(IQZ_FileRead* file, int64_t headerOffset, int64_t fileLength);
  CPDF_ReferenceScanner(const CPDF_ReferenceScanner&) = delete;
  CPDF_ReferenceScanner& operator=(const CPDF_ReferenceScanner&) = delete;

  struct Result {
    // The first byte of "N G obj".
    int64_t start = 0;
    // Just after "endobj"; for a stream, where its data start (the end is then EndOfStream's).
    int64_t end = 0;
    bool isStream = false;
    // A stream's `Length`: the value, or the number of the object holding it.
    int64_t length = -1;
    uint32_t lengthRef = 0;
    // `Type` is `XRef`.
    bool isXRefStream = false;
  };

  // Scans object `objnum` at `pos` (white space may come first), appending to `refs` the
  // numbers its references name. False when it declines; `refs` may then hold a part.
  bool Scan(int64_t pos, uint32_t objnum, std::vector<uint32_t>& refs, Result& result);
  // Scans the stored bytes of an object-stream member, a dictionary or an array, appending the
  // numbers its references name. False when it declines.
  bool ScanMember(const uint8_t* data, size_t size, std::vector<uint32_t>& refs);
  // Where an object whose stream data run from `dataStart` for `length` bytes ends: just after
  // its "endobj", when "endstream" and "endobj" follow the data. -1 otherwise.
  int64_t EndOfStream(int64_t dataStart, int64_t length);

 private:
  // The outermost dictionary or array from `i` to its "endobj" or "stream" (a file object) or
  // to the end of the bytes (a member).
  bool ScanValue(size_t i, bool member, std::vector<uint32_t>& refs, Result& result);
  // The bytes read so far run from `start_`; More() reads the next piece, false at the end or
  // when the bytes are a member's.
  void Start(int64_t pos);
  bool More();
  // `size` file bytes at `absolute`, through the read-ahead block where they fit in one.
  bool ReadPiece(uint8_t* out, int64_t absolute, size_t size);
  bool Has(size_t i) { return i < size_ || More(); }
  // The first index from `i` whose byte does not `pass`, reading on as needed.
  template <typename Pass>
  size_t While(size_t i, Pass pass);
  size_t SkipSpace(size_t i);
  // The end of the word of regular and numeric bytes at `i`.
  size_t WordEnd(size_t i);
  bool WordIs(size_t from, size_t to, const char* text) const;
  // Past the closing byte of a string whose opening byte is just before `i`; 0 when the file
  // ends first.
  size_t SkipLiteralString(size_t i);
  size_t SkipHexString(size_t i);

  IQZ_FileRead* file_;
  int64_t headerOffset_;
  int64_t fileLength_;
  int64_t start_ = 0;
  bool member_ = false;
  // The bytes scanned: a member's own, or those read of the file into `bytes_`.
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  std::vector<uint8_t> bytes_;
  // The read-ahead block: the file bytes from `blockStart_`.
  std::vector<uint8_t> block_;
  int64_t blockStart_ = 0;
};
