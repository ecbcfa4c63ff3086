/*
 * Loads a stream's bytes in one pass: fetch from the file, decrypt, then decode, since encryption
 * was applied over the filtered bytes. The result is either a buffer the reader owns or a pointer
 * into the stream's memory, and `ownsData_` records which, so that TakeData knows whether to move
 * or to copy. Borrowed data are valid only while the stream keeps its buffer. ReadAll comes first;
 * the accessors and TakeData work on what it left.
 */
#include "pdf/parser/filters/stream_reader.h"

#include <cstring>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/parser/filters/stream_decode.h"

namespace {

// Decrypts the whole of `size` bytes: one context, one update, the end.
bool DecryptWhole(CPDF_CryptoHandler* crypto, const CPDF_StreamObj* stream, const uint8_t* src,
                  uint32_t size, CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize) {
  std::unique_ptr<CPDF_CryptoContext> context =
      crypto->DecryptBegin(stream->ObjNum(), stream->Generation());
  if (!context) return false;
  CQZ_GrowBuf plain;
  const bool updated =
      crypto->DecryptChunk(context.get(), CQZ_ByteView(src, static_cast<int>(size)), plain);
  // The context is ended even after a failed update, so the call to DecryptEnd stands before the
  // test of `updated`.
  if (!crypto->DecryptEnd(std::move(context), plain) || !updated) return false;
  // One byte more than the data holds a closing zero that `outSize` leaves out; it also keeps the
  // request above zero when the plain text is empty.
  out->reset(QZ_AllocN<uint8_t>(plain.GetSize() + 1, kQZ_AllocMayFail));
  if (!*out) return false;
  if (!plain.IsEmpty()) std::memcpy(out->get(), plain.Data(), plain.GetSize());
  out->get()[plain.GetSize()] = 0;
  *outSize = static_cast<uint32_t>(plain.GetSize());
  return true;
}

}  // namespace

void CPDF_StreamReader::SetBorrowed(const uint8_t* data, uint32_t size) {
  owned_.reset();
  data_ = data;
  size_ = size;
  ownsData_ = false;
}

void CPDF_StreamReader::SetOwned(CQZ_UniqueBlock<uint8_t> data, uint32_t size) {
  owned_ = std::move(data);
  data_ = owned_.get();
  size_ = size;
  ownsData_ = true;
}

bool CPDF_StreamReader::ReadAll(const CPDF_StreamObj* stream, bool raw, uint32_t estimatedSize,
                                bool imageMode) {
  stream_ = stream;
  if (!stream) return false;
  const CPDF_DictObj* dict = stream->Dict();
  const bool decode = !raw && HasKey(dict, "Filter");
  if (stream->InMemory() && !decode) {
    // Whatever it stores fits the 32-bit size: a memory buffer is one manager block.
    SetBorrowed(stream->MemoryData(), static_cast<uint32_t>(stream->RawSize()));
    return true;
  }
  if (stream->RawSize() == 0) {
    SetBorrowed(nullptr, 0);
    return true;
  }
  const uint8_t* bytes = stream->MemoryData();
  uint32_t byteCount = static_cast<uint32_t>(stream->RawSize());
  CQZ_UniqueBlock<uint8_t> stored;
  if (!stream->InMemory()) {
    if (stream->RawSize() >= kQZ_MaxCountedBytes) return false;
    stored.reset(QZ_AllocN<uint8_t>(stream->RawSize(), kQZ_AllocMayFail));
    if (!stored || !stream->ReadRaw(0, stored.get(), stream->RawSize())) return false;
    if (CPDF_CryptoHandler* crypto = stream->CryptoHandler()) {
      CQZ_UniqueBlock<uint8_t> plain;
      // `byteCount` goes in by value as the encrypted size and comes back as the plain size, which
      // may differ.
      if (!DecryptWhole(crypto, stream, stored.get(), byteCount, &plain, &byteCount)) return false;
      stored = std::move(plain);
    }
    bytes = stored.get();
  }
  CPDF_DecodedData decoded;
  if (decode && DecodeStreamData(bytes, byteCount, dict, estimatedSize, imageMode, &decoded)) {
    imageFilter_ = decoded.imageFilter;
    imageParams_ = decoded.imageParams;
    // Without a buffer of its own the result is the input, so control falls through to the stored
    // bytes with the image filter already noted.
    if (decoded.owned) {
      SetOwned(std::move(decoded.owned), decoded.size);
      return true;
    }
  }
  if (decoded.tooLarge) {
    SetBorrowed(nullptr, 0);
    return false;
  }
  // Undecoded (or decoded to the input itself): the stored, decrypted bytes.
  if (stored)
    SetOwned(std::move(stored), byteCount);
  else
    SetBorrowed(bytes, byteCount);
  return true;
}

CQZ_UniqueBlock<uint8_t> CPDF_StreamReader::TakeData() {
  CQZ_UniqueBlock<uint8_t> taken;
  if (ownsData_) {
    taken = std::move(owned_);
  } else if (size_ > 0) {
    taken.reset(QZ_AllocN<uint8_t>(size_, kQZ_AllocMayFail));
    if (taken) std::memcpy(taken.get(), data_, size_);
  }
  // Clears `data_` and `size_`, which would otherwise still describe the buffer given away.
  SetBorrowed(nullptr, 0);
  return taken;
}

bool CPDF_StreamDataReader::ReadStreamData(const CPDF_StreamObj& stream, bool raw,
                                           CQZ_GrowBuf& out) const {
  CPDF_StreamReader reader;
  // Nothing is appended to `out` unless the whole read succeeded.
  return reader.ReadAll(&stream, raw) && out.AppendBytes(reader.Data(), reader.Size());
}
