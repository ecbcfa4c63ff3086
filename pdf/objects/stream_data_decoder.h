// The seam through which the object model reaches stream data that only the reader can
// produce: decrypted and decoded bytes. The reader implements it and installs it on the
// document's object table (CPDF_ObjTable::SetStreamDecoder).
#pragma once

class CPDF_StreamObj;
class CQZ_GrowBuf;

class IPDF_StreamDataDecoder {
 public:
  // Appends the stream's data to `out`: decrypted and still encoded when `raw` is set,
  // otherwise decrypted and run through its whole `Filter` chain. False when the data
  // cannot be read or decoded.
  virtual bool ReadStreamData(const CPDF_StreamObj& stream, bool raw, CQZ_GrowBuf& out) const = 0;

 protected:
  ~IPDF_StreamDataDecoder() = default;
};
