/*
 * Builds the body of an object stream in two parts: member data grows in one buffer while a list
 * keeps each number and offset. Flush puts the number and offset pairs in front of that data, then
 * compresses, then encrypts, and writes the result as one object. The caller asks IsFull and calls
 * Flush itself, as adding a member never does.
 */
#include "pdf/writer/object_stream_writer.h"

#include "base/mem_mgr.h"
#include "pdf/modules/flate_module.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/syntax/object_serializer.h"
#include "pdf/writer/writer_limits.h"

bool CPDF_ObjectStreamWriter::StartMember(uint32_t objnum) {
  // Taken before the member's bytes go in, so it is where they start, counted from the first
  // member and not from the header.
  members_.push_back({objnum, static_cast<uint32_t>(data_.GetSize())});
  return true;
}

bool CPDF_ObjectStreamWriter::AddObject(uint32_t objnum, const CPDF_Obj* obj,
                                        const IPDF_GenerationSource* generations) {
  // The newline keeps neighbours apart: members 12 and 34 would otherwise read as 1234.
  return StartMember(objnum) && PDF_WriteMember(data_, obj, generations) &&
         data_.AppendByte('\n');
}

bool CPDF_ObjectStreamWriter::AddBytes(uint32_t objnum, const uint8_t* bytes, size_t size) {
  return StartMember(objnum) && data_.AppendBytes(bytes, size) && data_.AppendByte('\n');
}

bool CPDF_ObjectStreamWriter::IsFull() const {
  return members_.size() >= kMaxObjectStreamMembers || data_.GetSize() >= kMaxObjectStreamData;
}

bool CPDF_ObjectStreamWriter::Flush(IPDF_OutputSink& sink, uint32_t streamNum,
                                    CPDF_CryptoHandler* crypto, bool compress,
                                    CPDF_WrittenObjects& places) {
  if (members_.empty()) return true;
  CQZ_GrowBuf body;
  CPDF_GrowBufSink header(body);
  for (const Member& member : members_) {
    if (!header.Decimal(member.objnum) || !header.Text(" ") || !header.Decimal(member.offset) ||
        !header.Text(" ")) {
      return false;
    }
  }
  // `First`: with members 12 at 0 and 15 at 5 the header is "12 0 15 5 ", so 10.
  const size_t headerSize = body.GetSize();
  if (!body.AppendBytes(data_.Data(), data_.GetSize())) return false;

  CQZ_UniqueBlock<uint8_t> encoded;
  const uint8_t* out = body.Data();
  uint64_t outSize = body.GetSize();
  if (compress) {
    const CCodec_FlateModule flate;
    uint32_t compressedSize = 0;
    if (!flate.Compress(body.Data(), static_cast<uint32_t>(body.GetSize()), &encoded,
                        &compressedSize)) {
      return false;
    }
    out = encoded.get();
    outSize = compressedSize;
  }
  CQZ_UniqueBlock<uint8_t> cipher;
  if (crypto) {
    const CQZ_ByteView plain(out, static_cast<int>(outSize));
    uint64_t size = crypto->EncryptedSize(streamNum, 0, plain);
    // At least one byte, so that a null block can only mean a failed allocation.
    cipher.reset(QZ_AllocN<uint8_t>(size ? size : 1, kQZ_AllocMayFail));
    if (!cipher || !crypto->Encrypt(streamNum, 0, plain, cipher.get(), size)) return false;
    out = cipher.get();
    outSize = size;
  }
  const bool written =
      sink.Decimal(streamNum) && sink.Text(" 0 obj\r\n<</Type /ObjStm /N ") &&
      sink.Decimal(static_cast<int64_t>(members_.size())) && sink.Text("/First ") &&
      sink.Decimal(static_cast<int64_t>(headerSize)) && sink.Text("/Length ") &&
      sink.Decimal(static_cast<int64_t>(outSize)) &&
      (!compress || sink.Text("/Filter /FlateDecode")) && sink.Text(">>stream\r\n") &&
      sink.Append(out, outSize) && sink.Text("\r\nendstream\r\nendobj\r\n");
  if (!written) return false;

  // Only after the whole object is written: a failed write records no place and keeps the members.
  // The index matches the header's order.
  for (uint32_t i = 0; i < members_.size(); ++i) {
    places.RecordMember(members_[i].objnum, streamNum, i);
  }
  members_.clear();
  data_.Clear();
  return true;
}
