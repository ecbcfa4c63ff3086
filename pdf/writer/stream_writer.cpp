#include "pdf/writer/stream_writer.h"

#include <algorithm>

#include "base/grow_buf.h"
#include "base/mem_mgr.h"
#include "pdf/modules/codec_limits.h"
#include "pdf/modules/flate_module.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/parser/filters/stream_block_reader.h"
#include "pdf/parser/filters/stream_decode.h"
#include "pdf/parser/crypto/stream_crypt_choice.h"
#include "pdf/writer/writer_limits.h"

namespace {

// The data to write and the dictionary that describes them.
struct PreparedStream {
  const CPDF_DictObj* dict = nullptr;
  CPDF_Owned<CPDF_Obj> dictCopy;  // when the document's own dictionary must not be changed
  CQZ_GrowBuf buffer;
  const uint8_t* data = nullptr;
  size_t size = 0;

  void UseBuffer() {
    data = buffer.Data();
    size = buffer.GetSize();
  }
  // A copy of the dictionary to change; the document's own when the copy fails.
  CPDF_DictObj* EditableDict() {
    if (!dictCopy) {
      dictCopy = dict ? Duplicate(dict) : CPDF_Owned<CPDF_Obj>(CPDF_DictObj::New().release());
      if (!dictCopy) return nullptr;
      dict = AsDict(dictCopy.get());
    }
    return AsDict(dictCopy.get());
  }
};

// The stored bytes, decrypted by the stream's own handler, read in blocks into `out`.
bool ReadStored(const CPDF_StreamObj& stream, CQZ_GrowBuf& out) {
  if (stream.InMemory()) {
    return out.AppendBytes(stream.MemoryData(), static_cast<size_t>(stream.RawSize()));
  }
  CPDF_StreamBlockReader reader(&stream, true);
  CQZ_UniqueBlock<uint8_t> block(QZ_AllocN<uint8_t>(kStreamCopyBlock, kQZ_AllocMayFail));
  if (!block) return false;
  for (;;) {
    const uint32_t got = reader.ReadDecoded(block.get(), kStreamCopyBlock);
    if (got == 0) return true;
    if (!out.AppendBytes(block.get(), got)) return false;
  }
}

// Stored bytes copied from the file as they are, in blocks.
bool CopyStoredBytes(IPDF_OutputSink& sink, const CPDF_StreamObj& stream) {
  CQZ_UniqueBlock<uint8_t> block(QZ_AllocN<uint8_t>(kStreamCopyBlock, kQZ_AllocMayFail));
  if (!block) return false;
  const uint64_t total = stream.RawSize();
  for (uint64_t done = 0; done < total;) {
    const uint64_t piece = std::min<uint64_t>(kStreamCopyBlock, total - done);
    // A file that cannot supply its bytes any more: the rest is written as zeros, so the
    // `Length` already written stays true.
    if (!stream.ReadRaw(done, block.get(), piece)) std::fill_n(block.get(), piece, 0);
    if (!sink.Append(block.get(), piece)) return false;
    done += piece;
  }
  return true;
}

bool Compress(PreparedStream& prepared) {
  const CCodec_FlateModule flate;
  CQZ_UniqueBlock<uint8_t> compressed;
  uint32_t compressedSize = 0;
  if (!flate.Compress(prepared.data, static_cast<uint32_t>(prepared.size), &compressed,
                      &compressedSize)) {
    return false;
  }
  prepared.buffer.Clear();
  if (!prepared.buffer.AppendBytes(compressed.get(), compressedSize)) return false;
  prepared.UseBuffer();
  CPDF_DictObj* dict = prepared.EditableDict();
  if (!dict) return false;
  dict->Remove("DecodeParms");
  return dict->PutName("Filter", "FlateDecode");
}

bool Encrypt(PreparedStream& prepared, CPDF_CryptoHandler* crypto, uint32_t objnum,
             uint32_t gen) {
  const CQZ_ByteView plain(prepared.data, static_cast<int>(prepared.size));
  uint64_t size = crypto->EncryptedSize(objnum, gen, plain);
  CQZ_UniqueBlock<uint8_t> cipher(QZ_AllocN<uint8_t>(size ? size : 1, kQZ_AllocMayFail));
  if (!cipher || !crypto->Encrypt(objnum, gen, plain, cipher.get(), size)) return false;
  prepared.buffer.Clear();
  if (!prepared.buffer.AppendBytes(cipher.get(), size)) return false;
  prepared.UseBuffer();
  return true;
}

// The catalog's `Metadata` stream, decoded. False when its filters do not decode completely
// (failed, or cut by the decoder's output limit): it is then written like any filtered stream,
// never re-encoded from partial data.
bool DecodeMetadata(PreparedStream& prepared, const CPDF_StreamObj& stream) {
  if (!ReadStored(stream, prepared.buffer)) return false;
  prepared.UseBuffer();
  if (!HasKey(prepared.dict, "Filter")) return true;
  CPDF_DecodedData decoded;
  if (!DecodeStreamData(prepared.data, static_cast<uint32_t>(prepared.size), prepared.dict, 0,
                        false, &decoded) ||
      !decoded.imageFilter.IsEmpty() || decoded.size >= kCodecMaxDecodedSize) {
    return false;
  }
  if (decoded.owned) {
    CQZ_GrowBuf plain;
    if (!plain.AppendBytes(decoded.data, decoded.size)) return false;
    prepared.buffer.TakeOver(plain);
    prepared.UseBuffer();
  }
  CPDF_DictObj* dict = prepared.EditableDict();
  if (!dict) return false;
  dict->Remove("Filter");
  dict->Remove("DecodeParms");
  return true;
}

bool WriteWhole(IPDF_OutputSink& sink, PreparedStream& prepared, uint32_t objnum, uint32_t gen,
                const CPDF_StreamWriteContext& context) {
  if (prepared.dict && static_cast<uint64_t>(Int64At(prepared.dict, "Length")) != prepared.size) {
    if (CPDF_DictObj* dict = prepared.EditableDict()) {
      dict->PutInt64("Length", static_cast<int64_t>(prepared.size));
    }
  }
  return PDF_WriteBody(sink, prepared.dict, objnum, gen, context.crypto, context.generations) &&
         sink.Text("stream\r\n") && sink.Append(prepared.data, prepared.size) &&
         sink.Text("\r\nendstream");
}

}  // namespace

bool PDF_WriteStream(IPDF_OutputSink& sink, const CPDF_StreamObj& stream, uint32_t objnum,
                     uint32_t gen, const CPDF_StreamWriteContext& context) {
  PreparedStream prepared;
  prepared.dict = stream.Dict();
  const CPDF_StreamCrypt crypt =
      context.crypto ? PDF_StreamCryptOf(stream.Dict(), context.encryptDict) : CPDF_StreamCrypt();

  if (crypt.kind == CPDF_StreamCrypt::kDefault && &stream == context.metadata &&
      DecodeMetadata(prepared, stream)) {
    CPDF_CryptoHandler* crypto = context.metadataEncrypted ? context.crypto : nullptr;
    if (context.crypto && context.standardHandler && !context.metadataEncrypted) {
      CPDF_DictObj* dict = prepared.EditableDict();
      CPDF_Owned<CPDF_ArrayObj> filters = CPDF_ArrayObj::New();
      if (dict && filters && filters->PushName("Crypt")) dict->Put("Filter", std::move(filters));
    } else if (!crypto && !context.metadataEncrypted && context.metadataWasCompressed &&
               !Compress(prepared)) {
      return false;
    }
    if (crypto && !Encrypt(prepared, crypto, objnum, gen)) return false;
    return WriteWhole(sink, prepared, objnum, gen, context);
  }
  prepared.dict = stream.Dict();
  prepared.dictCopy.reset();
  prepared.buffer.Clear();

  // Streams under a crypt filter of their own keep their stored bytes untouched: the default
  // handler must neither decrypt nor encrypt them.
  const bool ownCrypt = crypt.kind != CPDF_StreamCrypt::kDefault;
  const bool compress = context.compress && !ownCrypt && !HasKey(stream.Dict(), "Filter");
  const bool storedAsNeeded =
      ownCrypt || (stream.CryptoHandler() == context.crypto && stream.Generation() == gen);
  if (!stream.InMemory() && !compress && storedAsNeeded) {
    prepared.size = static_cast<size_t>(stream.RawSize());
    if (Int64At(prepared.dict, "Length") != static_cast<int64_t>(stream.RawSize())) {
      if (CPDF_DictObj* dict = prepared.EditableDict()) {
        dict->PutInt64("Length", static_cast<int64_t>(stream.RawSize()));
      }
    }
    return PDF_WriteBody(sink, prepared.dict, objnum, gen, context.crypto, context.generations) &&
           sink.Text("stream\r\n") && CopyStoredBytes(sink, stream) && sink.Text("\r\nendstream");
  }

  if (stream.InMemory()) {
    prepared.data = stream.MemoryData();
    prepared.size = static_cast<size_t>(stream.RawSize());
  } else {
    if (!ReadStored(stream, prepared.buffer)) return false;
    prepared.UseBuffer();
  }
  if (compress && !Compress(prepared)) return false;
  // The reader keeps such streams as stored, so they are written as they are.
  CPDF_CryptoHandler* crypto = ownCrypt ? nullptr : context.crypto;
  if (crypto && !Encrypt(prepared, crypto, objnum, gen)) return false;
  return WriteWhole(sink, prepared, objnum, gen, context);
}
