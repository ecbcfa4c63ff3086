// Encrypted sources stay encrypted: copied with the source's key, re-keyed for a new first
// identifier, streams under a crypt filter of their own left alone, and the identity entries
// of the encryption dictionary.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/security/standard_crypto_handler.h"
#include "pdf/parser/security/standard_security_handler.h"
#include "pdf/parser/filters/stream_reader.h"
#include "tests/pdf/writer/writer_test_support.h"

namespace {

// Builds small encrypted documents by hand, saves them through the creator and checks which texts
// appear in the clear and that the result opens with a password again. EncryptedSource first makes
// the password entries and the file key, then encrypts strings and streams under the number of the
// object that will hold them, and lays out the file last. ExpectReadable closes the loop by
// parsing the saved bytes and comparing title and page content. The marker texts below serve both
// as input and as patterns to search for.
constexpr char kSecret[] = "secret title";
constexpr char kContent[] = "BT (page text) Tj ET";
constexpr char kAttachment[] = "attached in the clear";

// Writes the high half of a byte first, so 0xA1 gives "A1". The digits are upper case like those
// of the object writer, which lets a test search a saved file for cipher text in this form.
std::string Hex(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (size_t i = 0; i < size; ++i) {
    hex += kDigits[data[i] >> 4];
    hex += kDigits[data[i] & 15];
  }
  return hex;
}

struct Source {
  std::string bytes;
  std::string titleCipher;  // the Info title as stored, in hexadecimal
};

// A document encrypted for the user password "user" (owner "owner"): 1 catalog, 2 pages,
// 3 page, 4 content stream, 5 info with an encrypted title, 6 the encryption dictionary,
// 7 an embedded file stored in the clear; with `identity`, the catalog's Orbilink dictionary.
// `aes`: V 4 with AESV2 and `EFF` Identity, else V 2 RC4. `id`: the trailer's identifier (none
// when empty).
Source EncryptedSource(bool aes, const std::string& id, bool identity = false) {
  CPDF_Owned<CPDF_DictObj> encrypt = CPDF_DictObj::New();
  encrypt->PutName("Filter", "Standard");
  encrypt->PutInt("P", -4);
  if (aes) {
    encrypt->PutInt("V", 4);
    encrypt->PutInt("R", 4);
    // The key size appears twice in different units: 128 bits here, 16 bytes in the crypt filter.
    encrypt->PutInt("Length", 128);
    CPDF_Owned<CPDF_DictObj> stdcf = CPDF_DictObj::New();
    stdcf->PutName("CFM", "AESV2");
    stdcf->PutName("AuthEvent", "DocOpen");
    stdcf->PutInt("Length", 16);
    CPDF_Owned<CPDF_DictObj> cf = CPDF_DictObj::New();
    cf->Put("StdCF", std::move(stdcf));
    encrypt->Put("CF", std::move(cf));
    encrypt->PutName("StmF", "StdCF");
    encrypt->PutName("StrF", "StdCF");
    // Embedded files fall under the Identity filter, which leaves data as it is; that is why
    // object 7 can be stored unencrypted below.
    encrypt->PutName("EFF", "Identity");
  } else {
    encrypt->PutInt("V", 2);
    encrypt->PutInt("R", 3);
    encrypt->PutInt("Length", 128);
  }
  CPDF_Owned<CPDF_ArrayObj> ids = CPDF_ArrayObj::New();
  // The password entries are bound to the first identifier, so this array must hold the same bytes
  // as the ID written into the trailer below. When `id` is empty, both go without one.
  if (!id.empty()) {
    ids->Push(CPDF_StringObj::New(CQZ_ByteView(id), true));
    ids->Push(CPDF_StringObj::New(CQZ_ByteView(id), true));
  }
  CPDF_StandardSecurityHandler handler;
  CPDF_NewFileKey key;
  // This call yields the file key. The strings and streams below are encrypted with that same key,
  // so the passwords set here unlock them.
  EXPECT_TRUE(handler.CreatePasswordEntries(encrypt.get(), ids.get(), "user",
                                            CQZ_ByteView("owner"), key));
  CPDF_StandardCryptoHandler crypto;
  EXPECT_TRUE(crypto.InitWithKey(key.cipher, key.key.data(), key.keyLength));
  // The key for a text is derived from its object number and generation, so a text stored under
  // another number would not decrypt. With AES the 12 bytes of the title take 32: a 16-byte vector
  // and one padded block.
  const auto encrypted = [&](uint32_t objnum, const std::string& plain) {
    const CQZ_ByteView view(plain);
    uint64_t size = crypto.EncryptedSize(objnum, 0, view);
    std::string out(size, '\0');
    EXPECT_TRUE(crypto.Encrypt(objnum, 0, view, reinterpret_cast<uint8_t*>(out.data()), size));
    out.resize(size);
    return out;
  };

  Source source;
  // Encrypted once and used twice, as the stored title and as the search pattern; with AES a
  // second call would give different bytes.
  const std::string title = encrypted(5, kSecret);
  source.titleCipher = Hex(reinterpret_cast<const uint8_t*>(title.data()), title.size());
  CQZ_GrowBuf encryptText;
  CPDF_GrowBufSink sink(encryptText);
  // The plain writer is needed because a reader must be able to take in the encryption dictionary
  // before it has a key.
  EXPECT_TRUE(PDF_WritePlain(sink, encrypt.get(), nullptr));

  std::string catalogExtra;
  if (identity) {
    const auto uri = [&](const char* text) {
      // These strings sit directly in the catalog, so they are encrypted under its number, 1.
      const std::string cipher = encrypted(1, text);
      return "<< /URI <" + Hex(reinterpret_cast<const uint8_t*>(cipher.data()), cipher.size()) +
             "> >>";
    };
    catalogExtra = "/Orbilink << /Type /Orbilink /cDocID " + uri("doc-1") + " /cVersionID " +
                   uri("") + " /cReviewID " + uri("rev-3") + " >> ";
  }
  TestPdf pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Attachment 7 0 R " + catalogExtra + ">>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>");
  pdf.Stream(4, "", encrypted(4, kContent));
  pdf.Object(5, "<< /Title <" + source.titleCipher + "> >>");
  pdf.Object(6, std::string(reinterpret_cast<const char*>(encryptText.Data()),
                            encryptText.GetSize()));
  pdf.Stream(7, "/Type /EmbeddedFile", kAttachment);
  std::string trailer = "/Root 1 0 R /Info 5 0 R /Encrypt 6 0 R";
  if (!id.empty()) {
    const std::string hex = Hex(reinterpret_cast<const uint8_t*>(id.data()), id.size());
    trailer += " /ID [<" + hex + "> <" + hex + ">]";
  }
  pdf.Finish(trailer);
  source.bytes = pdf.Bytes();
  return source;
}

std::string Decoded(const CPDF_Obj* obj) {
  CPDF_StreamReader reader;
  // A stream that cannot be read gives an empty string, which then fails the comparison with the
  // expected content.
  if (!reader.ReadAll(AsStream(obj), false)) return std::string();
  return std::string(reinterpret_cast<const char*>(reader.Data()), reader.Size());
}

// The saved document opened with `password` shows the source's title and page content.
void ExpectReadable(const std::string& saved, const char* password) {
  CPDF_Parser reread;
  // The password has to be set before opening. A failed ASSERT below leaves just this helper, and
  // the calling test goes on.
  reread.SetPassword(CQZ_ByteView(password));
  ASSERT_EQ(OpenBytes(reread, saved), CPDF_Parser::kSuccess) << password;
  CPDF_Doc* doc = reread.Document();
  EXPECT_EQ(TextAt(doc->Info(), "Title"), kSecret);
  // Objects keep their numbers through a save, so the content stream is still number 4.
  EXPECT_EQ(Decoded(doc->Table().ObjectAt(4)), kContent);
}

TEST(CreatorEncryption, SameIdentifierKeepsTheKey) {
  for (const bool aes : {false, true}) {
    SCOPED_TRACE(aes ? "AES" : "RC4");
    const Source source = EncryptedSource(aes, "0123456789abcdef");
    CPDF_Parser parser;
    parser.SetPassword("user");
    ASSERT_EQ(OpenBytes(parser, source.bytes), CPDF_Parser::kSuccess);
    // This creator is asked for its decision before anything is written; it does not do the
    // saving, since SaveToString gets only the document.
    CPDF_Creator creator(parser.Document());
    EXPECT_FALSE(creator.IsRekeyed());
    const std::string saved = SaveToString(parser.Document(), 0);
    // The info dictionary was loaded and is written again: same key, same RC4 bytes (AES
    // takes a fresh vector).
    if (!aes) {
      EXPECT_TRUE(Contains(saved, "/Title<" + source.titleCipher + ">"));
    }
    EXPECT_FALSE(Contains(saved, kSecret));
    EXPECT_FALSE(Contains(saved, kContent));
    ExpectReadable(saved, "user");
  }
}

TEST(CreatorEncryption, NewFirstIdentifierRekeys) {
  for (const bool aes : {false, true}) {
    SCOPED_TRACE(aes ? "AES" : "RC4");
    const Source source = EncryptedSource(aes, "");
    CPDF_Parser parser;
    parser.SetPassword("user");
    ASSERT_EQ(OpenBytes(parser, source.bytes), CPDF_Parser::kSuccess);
    CQZ_GrowBuf out;
    CPDF_MemoryArchive archive(kCreatorArchiveBuffer, out);
    // The test needs a creator of its own here, because after the save it asks whether the key was
    // changed and which handler was used.
    CPDF_Creator creator(parser.Document());
    ASSERT_TRUE(creator.SaveToArchive(&archive, 0));
    EXPECT_TRUE(creator.IsRekeyed());
    EXPECT_NE(creator.CryptoHandler(), parser.CryptoHandler());
    const std::string saved(reinterpret_cast<const char*>(out.Data()), out.GetSize());
    EXPECT_FALSE(Contains(saved, kSecret));
    EXPECT_FALSE(Contains(saved, kContent));
    ExpectReadable(saved, "user");
    // The source was opened with the user password alone, yet the owner password must keep working
    // under the new key.
    ExpectReadable(saved, "owner");
  }
}

TEST(CreatorEncryption, AttachmentUnderTheIdentityFilterStaysInTheClear) {
  // The AES variant is the one whose encryption dictionary has an `EFF` entry.
  const Source source = EncryptedSource(true, "0123456789abcdef");
  CPDF_Parser parser;
  parser.SetPassword("user");
  ASSERT_EQ(OpenBytes(parser, source.bytes), CPDF_Parser::kSuccess);
  // Loaded, so that it is written from the object model rather than copied.
  ASSERT_NE(parser.Document()->Table().ObjectAt(7), nullptr);
  const std::string saved = SaveToString(parser.Document(), 0);
  // Finding the text directly between the two keywords shows that it was neither encrypted nor
  // compressed.
  EXPECT_TRUE(Contains(saved, std::string("stream\r\n") + kAttachment + "\r\nendstream"));
  ExpectReadable(saved, "user");
}

TEST(CreatorEncryption, IdentityEntriesGoIntoTheEncryptionDictionary) {
  const Source source = EncryptedSource(false, "0123456789abcdef", true);
  CPDF_Parser parser;
  parser.SetPassword("user");
  ASSERT_EQ(OpenBytes(parser, source.bytes), CPDF_Parser::kSuccess);
  // The identifiers enter as hexadecimal cipher text in the catalog and are expected as plain
  // literals, each with a Type added, so they have to be decrypted on the way.
  const std::string saved = SaveToString(parser.Document(), 0);
  // Written with the plain writer: readable without the password.
  EXPECT_TRUE(Contains(saved, "/Orbilink<</cDocID<</Type/cDocID/URI(doc-1)>>"
                              "/cReviewID<</Type/cReviewID/URI(rev-3)>>>>"));
  ExpectReadable(saved, "user");
}

}  // namespace
