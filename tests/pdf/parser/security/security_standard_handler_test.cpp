// The standard security handler over encryption dictionaries of real files: the entries, the
// file keys and the decrypted data are those that qpdf reports for the same files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/grow_buf.h"
#include "pdf/parser/security/standard_crypto_handler.h"
#include "pdf/parser/security/standard_password_rc4.h"
#include "pdf/parser/security/standard_security_handler.h"
#include "tests/pdf/parser/security/security_test_support.h"

using security_test::Bytes;
using security_test::FakeSecurityParser;
using security_test::FromHex;
using security_test::PutHex;
using security_test::ToHex;
using security_test::View;

namespace {

constexpr char kId[] = "66d36a30a97e0f16f39955c6221e0c2a";
constexpr char kR6Id[] = "7f25422ce0bde941bb4347fd74e2b041";
// Zeros appended to the 48-byte O and U of revisions 5 and 6, so that the handler must accept
// longer entries and use only their leading part.
constexpr char kPad127[] =
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000";

// One encrypted file as a table row. Binary values are hex text; oe, ue and perms may be null
// below revision 5, because MakeDict reads them only from revision 5 on. Rows are filled by
// position, so a new field in the middle shifts the values of every initialiser in these tests.
struct StandardFile {
  const char* name;
  int v;
  int r;
  // In bits: 40 goes with a 5-byte file key, 256 with 32 bytes.
  int length;        // the dictionary's Length
  const char* cfm;   // crypt filter method for V >= 4, else null
  int cfLength;      // the crypt filter's Length
  bool encryptMetadata;
  // Signed, as the P entry is written. Permissions() is unsigned, so -64 is compared as
  // 0xFFFFFFC0.
  int32_t p;
  const char* id;
  const char* o;
  const char* u;
  const char* oe;
  const char* ue;
  const char* perms;
  const char* userPassword;
  const char* ownerPassword;
  const char* fileKey;
  uint32_t objnum;  // a stream of the file, encrypted and plain
  // RC4 keeps the size, so 52 plain bytes are 52 raw bytes. The AES rows hold a 16-byte
  // initialisation vector and then padded blocks: 52 bytes pad to 64, giving 80 in all.
  const char* raw;
  const char* plain;
};

// Files of qpdf's test suite (enc-R2,V1,O=master; enc-R2,V1,U=view,O=master;
// enc-R3,V2,U=view,O=master; V4-aes; V4-aes-clearmeta; V4-clearmeta;
// enc-XI-R6,V5,U=view,O=master) and a revision 5 file written by qpdf.
const StandardFile kFiles[] = {
    {"R2 empty user", 1, 2, 40, nullptr, 0, true, -64, kId,
     "09d1dcbeee8e06c9097eb769a96fedb71891fd7a9b2fc605690557da6d132a24",
     "5fe5d8dcbb0987a8e00ac0440c55540891f1dd59d88e5b6e5e0a7954217a8f78", nullptr, nullptr, nullptr,
     "", "master", "d8a7a86122", 2,
     "491c0baff9166d1c7f3081c91bc56733964ae5563b0e5d56e33483e70e91cf726dfbb79aa2d7ed6b482183999cc"
     "957c2ab7085b3",
     "4889720ae15250d0773354303251084903b2cd8d80c840212405c8d608c82f492cc95730d45408c9e2720de102"
     "083000de220a19"},
    {"R2 view", 1, 2, 40, nullptr, 0, true, -64, kId,
     "5707f7978844c2d6230b737e3295a2e9c945fcc46569f8339661c0a4264ceaa0",
     "a8fc291a1fb00f10fd255b84e39e5b0cc840d80973c478570af871f5a552bcfa", nullptr, nullptr, nullptr,
     "view", "master", "14dc26c47f", 5,
     "31bba2bd02366bb735a47a0a8e7cccb4c03811ef6514fe500fb8f14d3469820765425e153d3515a0c665f79434"
     "1f13fcbbb36fea",
     "4889720ae15250d0773354303251084903b2cd8d80c840212405c8d608c82f492cc95730d25408c9e2720de102"
     "083000de2b0a1a"},
    {"R3 view", 2, 3, 128, nullptr, 0, true, -3104, kId,
     "1d1ff7011663408661b4e24dcc3db7f376f0fb37e02315869a2bc769442d356a",
     "b1b69d3ca429a6fa7a6f27d64de7cd5391f1dd59d88e5b6e5e0a7954217a8f78", nullptr, nullptr, nullptr,
     "view", "master", "6ed8aa237fd871aaafd96f3405d0cdd3", 2,
     "8c3e082d0d7a2d1d23fe6b73088517c91f6d3f3bd542eb245affa9301ad10d2de33c1f56c8267a69e55c0851d8"
     "3758775012d5d8",
     "4889720ae15250d0773354303251084903b2cd8d80c840212405c8d608c82f492cc95730d45408c9e2720de102"
     "083000de220a19"},
    // The crypt filter's Length 16 is below 40 and so counts in bytes.
    {"R4 AESV2", 4, 4, 128, "AESV2", 16, true, -4, kId,
     "36451bd39d753b7c1d10922c28e6665aa4f3353fb0348b536893e3b1db5c579b",
     "32c27288b9ec6a4fab94e6188828595c0122456a91bae5134273a6db134c87c4", nullptr, nullptr, nullptr,
     "", "", "474258b004f2ce0017adeb6e79574357", 43,
     "0e1c2a38465462707e8c9aa8b6c4d2e0aa23c41bcf3886b5faa44900d583d6153c3a549662ddc171c6c323ef17"
     "476b005db407dd0f944ef688988ac7aa8c754fff66af50661ecf7379c784966ef57b20",
     "4889720ae15250d0773354303251084903b2cd8d80c840212405c8d608c82f492cc95730d45408c9e2720de102"
     "083000de220a19"},
    {"R4 AESV2 clear metadata", 4, 4, 128, "AESV2", 16, false, -4, kId,
     "36451bd39d753b7c1d10922c28e6665aa4f3353fb0348b536893e3b1db5c579b",
     "e4d8eb0d7c43579866926fec0eab59020122456a91bae5134273a6db134c87c4", nullptr, nullptr, nullptr,
     "", "", "25976fb9fc748e3218ad6d5b7e42ac50", 40,
     "0e1c2a38465462707e8c9aa8b6c4d2e0887303a55e19897c7cc6f76d845d49b7269c89c47dd5be5b5a195e4faa"
     "e3fd01729aa590bc45763b63a45ed02b14242a1a309190ff98c9d79e7bfb553daa5190",
     "4889720ae15250d0773354303251084903b2cd8d80c840212405c8d608c82f492cc95730d05408c9e2720de102"
     "083000de190a18"},
    {"R4 V2 clear metadata", 4, 4, 128, "V2", 16, false, -4, kId,
     "36451bd39d753b7c1d10922c28e6665aa4f3353fb0348b536893e3b1db5c579b",
     "e4d8eb0d7c43579866926fec0eab59020122456a91bae5134273a6db134c87c4", nullptr, nullptr, nullptr,
     "", "", "25976fb9fc748e3218ad6d5b7e42ac50", 43,
     "26b1d2ed070850a8180846d68da41582c1047f220d57e632b3ae6a1aa15928824b83e484e0a2255895f1377431"
     "16afa5ca343b15",
     "4889720ae15250d0773354303251084903b2cd8d80c840212405c8d608c82f492cc95730d45408c9e2720de102"
     "083000de220a19"},
    {"R6 view", 5, 6, 256, "AESV3", 32, true, -3076, kR6Id,
     "3dec4da2ebc9ce7f36a48ebb50c59692097cc73e60c02dd697ede933130337eb5d1eabe88863dd415f73175c9a"
     "a777be",
     "2fa09f7750947a91aa85899f3197fd0d88ff8ad743c962030fa4ae61662bcf632bd3a8dad2ea7bd18e696b705e"
     "e7bf5f",
     "dbe23f220ee17fc7079a80fc8df67c450bb5f69d488ca607315e7102a3235aec",
     "03506811fe2544e3bbc945feaa9bba18fb4a96961e1056b20397cc3b6891d6cd",
     "711a56949c0f9f11307e8405063bcfed", "view", "master",
     "99b8c28eaeebac3fb51195ea44e41c7b9705cc982344ada5851daf808eb7d42f", 4,
     "7f9f6673ffa84eb74b71fe8b9b1459308bd1383a8468ce19cb10acbbd31080a3ffd391d6726267788eda98091f"
     "b54fd24f5745a3ae43e8cf8ecf309902b3262de818762741aafc90a2ae654add4c6723",
     "4889720ae15250d0773354303251084903b2cd8d80c840212405c8d608c82f492cc95730d25408c9e2720de102"
     "083000de2b0a1a"},
    {"R5 user5", 5, 5, 256, "AESV3", 32, true, -4, kId,
     "ccc5b47dcb1e5ade689c918d0413e3a50c429d6ea969b2e23323766eec86404bf8c39671772637f7aad035e7ac"
     "c6de0f",
     "a57cde0764d1f0bdab0fa2f3838b79491d2f15f6e7234614de7ba87494c9f84be7d1fd11e22e38fd5806ea8305"
     "745241",
     "ce08f300244fb62f488dce1689a32694b12954e27da090b0824103d37dbb69a5",
     "e081115a2f48348566db6f582e3943e3dd49a6fa927143ece5bc652cb4e21849",
     "efd42fb097835d29e71ad01cf4da340d", "user5", "owner5",
     "7e4a69c86ff7b388323f3f029aa7688c2e7fb3d0763b336400005324d9cd367f", 40,
     "fe40cc88b742efd50d0f2691f7c0446a84b171639664fef470a9abd43527266fc2947eeb41d5c90e819398d9c5"
     "cc7b669f57a9e4dfd81547eeb5c74ee24c1b61cd04238cb50ff2052867bd18afb96fed",
     "4889720ae15250d0773354303251084903b2cd8d80c840212405c8d608c82f492cc95730d05408c9e2720de102"
     "083000de190a18"},
};

// Turns a row into the encryption dictionary that Setup reads. It returns a new dictionary on each
// call, so a test can edit or remove entries without touching the table or other tests.
CPDF_Owned<CPDF_DictObj> MakeDict(const StandardFile& f) {
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  dict->PutName("Filter", "Standard");
  dict->PutInt("V", f.v);
  dict->PutInt("R", f.r);
  dict->PutInt("Length", f.length);
  dict->PutInt("P", f.p);
  // From revision 5 the file key is stored encrypted in OE and UE, and Perms guards the
  // permissions. Earlier revisions derive the key from the password and have none of these three.
  if (f.r >= 5) {
    PutHex(dict.get(), "O", std::string(f.o) + kPad127);
    PutHex(dict.get(), "U", std::string(f.u) + kPad127);
    PutHex(dict.get(), "OE", f.oe);
    PutHex(dict.get(), "UE", f.ue);
    PutHex(dict.get(), "Perms", f.perms);
  } else {
    PutHex(dict.get(), "O", f.o);
    PutHex(dict.get(), "U", f.u);
  }
  // Below V 4 there are no crypt filters; V and Length alone settle the cipher and key size.
  if (f.cfm) {
    CPDF_Owned<CPDF_DictObj> filter = CPDF_DictObj::New();
    filter->PutName("CFM", f.cfm);
    filter->PutName("AuthEvent", "DocOpen");
    filter->PutInt("Length", f.cfLength);
    CPDF_Owned<CPDF_DictObj> filters = CPDF_DictObj::New();
    filters->Put("StdCF", std::move(filter));
    dict->Put("CF", std::move(filters));
    // Streams and strings name the same filter, because the handler refuses a dictionary where the
    // two differ.
    dict->PutName("StmF", "StdCF");
    dict->PutName("StrF", "StdCF");
  }
  // Left out when true, since that is the default of the entry.
  if (!f.encryptMetadata)
    dict->PutBool("EncryptMetadata", false);
  return dict;
}

// Gives text in the failing case too. "no key" cannot equal a hex key, so a missing key shows up
// as a readable mismatch in the comparing test.
std::string KeyHex(CPDF_SecurityHandler& handler) {
  CPDF_CryptKey key;
  if (!handler.DefaultKey(key))
    return "no key";
  return ToHex(key.key, static_cast<size_t>(key.keyLength));
}

// Runs the streaming interface from start to end with the data as one chunk. The generation is
// fixed at 0, so it suits only objects encrypted with that generation.
std::string Decrypt(CPDF_CryptoHandler& handler, uint32_t objnum, const std::vector<uint8_t>& raw) {
  std::unique_ptr<CPDF_CryptoContext> context = handler.DecryptBegin(objnum, 0);
  CQZ_GrowBuf out;
  // The order matters: the context is moved into DecryptEnd only after the chunk has succeeded.
  // The end call also gets `out`, so that final bytes can still be added before the result is
  // read.
  if (!context || !handler.DecryptChunk(context.get(), View(raw), out) ||
      !handler.DecryptEnd(std::move(context), out)) {
    return "failed";
  }
  return ToHex(out.Data(), out.GetSize());
}

}  // namespace

// Opens each row with the user password, then with the owner password, and, where the user
// password is not empty, tries a wrong one. Both good passwords must reach the same file key, and
// decrypting a stream of the file shows that this key works with the object number too.
TEST(SecurityStandardHandler, OpensRealFilesWithPeerKeys) {
  for (const StandardFile& f : kFiles) {
    SCOPED_TRACE(f.name);
    CPDF_Owned<CPDF_DictObj> dict = MakeDict(f);

    // The password and the first ID string reach the handler through the parser, not through the
    // dictionary.
    FakeSecurityParser user(f.userPassword, f.id);
    CPDF_StandardSecurityHandler byUser;
    ASSERT_TRUE(byUser.Setup(&user, dict.get()));
    ASSERT_TRUE(byUser.AuthorizeFilter({}));
    EXPECT_EQ(KeyHex(byUser), f.fileKey);
    EXPECT_EQ(byUser.Permissions(), static_cast<uint32_t>(f.p));
    EXPECT_EQ(byUser.MetadataEncrypted(), f.encryptMetadata);
    EXPECT_EQ(byUser.AsStandard(), &byUser);
    // An empty user password that is also the owner password opens as owner.
    EXPECT_EQ(byUser.IsOwner(), std::string(f.userPassword) == f.ownerPassword);

    // Comes after Setup because the crypto handler takes its cipher and key from a handler that is
    // already open.
    std::unique_ptr<CPDF_CryptoHandler> crypto = byUser.NewCryptoHandler();
    ASSERT_TRUE(crypto->Init(dict.get(), &byUser));
    EXPECT_EQ(Decrypt(*crypto, f.objnum, FromHex(f.raw)), f.plain);

    FakeSecurityParser owner(f.ownerPassword, f.id);
    CPDF_StandardSecurityHandler byOwner;
    ASSERT_TRUE(byOwner.Setup(&owner, dict.get()));
    EXPECT_TRUE(byOwner.IsOwner());
    // Must equal the user's key: both passwords open the same data, only the way to the key
    // differs.
    EXPECT_EQ(KeyHex(byOwner), f.fileKey);

    if (*f.userPassword) {
      FakeSecurityParser wrong("wrong", f.id);
      CPDF_StandardSecurityHandler refused;
      EXPECT_FALSE(refused.Setup(&wrong, dict.get()));
      // A refused password must not leave a half-made key behind.
      CPDF_CryptKey key;
      EXPECT_FALSE(refused.DefaultKey(key));
    }
  }
}

// Strings of real files: a revision 3 literal string and an AESV2 hex string (initialisation
// vector first).
TEST(SecurityStandardHandler, DecryptsRealStrings) {
  struct Case {
    // Refers into kFiles by index, here 2 for the RC4 revision 3 file and 3 for the AESV2 one.
    // Reordering that table changes what these tests open.
    const StandardFile& file;
    uint32_t objnum;
    const char* raw;
    const char* plain;
  };
  const Case cases[] = {
      {kFiles[2], 89, "d41529a53c91bf8662daa151b607838ae944cac0908301", "D:20031010181115-03'00'"},
      {kFiles[3], 2,
       "0e1c2a38465462707e8c9aa8b6c4d2e0e9899cdac1e580de96cee46c62bbe494cccd4890015eb51e9ebe9e163b"
       "d4e9db",
       "D:20031010180432-03'00'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.name);
    CPDF_Owned<CPDF_DictObj> dict = MakeDict(c.file);
    FakeSecurityParser parser(c.file.userPassword, c.file.id);
    CPDF_StandardSecurityHandler handler;
    ASSERT_TRUE(handler.Setup(&parser, dict.get()));
    CPDF_StandardCryptoHandler crypto;
    ASSERT_TRUE(crypto.Init(dict.get(), &handler));
    const auto raw = FromHex(c.raw);
    // Decryption does not enlarge the data, so the raw size is enough room.
    std::vector<uint8_t> out(raw.size());
    // Carries the room available into the call and the bytes written out of it. For the AES string
    // that is 48 in and 23 out, once the vector and the padding are gone.
    uint64_t size = out.size();
    // The `false` selects decryption.
    ASSERT_TRUE(crypto.CryptWhole(false, c.objnum, 0, raw.data(), raw.size(), out.data(), size));
    EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(size)), c.plain);
  }
}

// A user password typed with a space opens a file whose writer stored a no-break space (0xA0)
// there: a revision 3 and a revision 6 file written by qpdf with user password "o" 0xA0 "p".
TEST(SecurityStandardHandler, SpaceRetriesAsNoBreakSpace) {
  // No stream belongs to these two files, so the object number is 0 and the data is empty. They
  // stay out of kFiles, whose rows must all decrypt a stream. The empty user password here is a
  // placeholder; the test supplies its own below.
  StandardFile r3{"R3 0xA0", 2, 3, 128, nullptr, 0, true, -4, kId,
                  "117096051f081398dcb19f7d256bd6bd2e1bd702c69e6511feb6cb17b2d031eb",
                  "c8376a9002f0cc57b53b685d52191e510122456a91bae5134273a6db134c87c4", nullptr,
                  nullptr, nullptr, "", "owner", "603b9d7c98833f19c6bcfd39a4b26844", 0, "", ""};
  StandardFile r6{"R6 0xA0", 5, 6, 256, "AESV3", 32, true, -4, kId,
                  "bc710b7041f1d9725fda46c105badeed73b5161c571b1639d0ac0a1a36e5f15ab3586e41dc969d"
                  "3cd271057c7bbfc17b",
                  "ef393610c8d39b59b5745bbfb121a51ba05cf539e35a4e1a27a7531a324b4acc23c47bf984cf2f"
                  "a2280f3ad147e71e3f",
                  "39fec36ae68b90e326465d08f82d44d1ab7f7f69f8df7d11138f37b6ccc33726",
                  "51edff28ec29e9180ccb5747aee397e858b572edb33f0ea7eabe6795899aab2f",
                  "7bb4669e43b370ae61959b252a018de6", "", "owner",
                  "ca1279ecbcde0fa94ba6d3b8c071e921c1f1d51436ea7cdddd94e0fa4a0b13a6", 0, "", ""};
  for (const StandardFile* f : {&r3, &r6}) {
    SCOPED_TRACE(f->name);
    CPDF_Owned<CPDF_DictObj> dict = MakeDict(*f);
    // The escape ends after A0 because p is not a hex digit. A following letter from a to f would
    // be taken into it.
    for (const char* password : {"o p", "o\xA0p"}) {
      FakeSecurityParser parser(password, f->id);
      CPDF_StandardSecurityHandler handler;
      ASSERT_TRUE(handler.Setup(&parser, dict.get())) << password;
      EXPECT_FALSE(handler.IsOwner());
      // Both spellings must give the same key, which shows that the retry opens the file through
      // the stored password and not by a looser match.
      EXPECT_EQ(KeyHex(handler), f->fileKey);
    }
    // The retry swaps characters one for one. It does not drop a space, merge two of them or
    // accept an empty password.
    for (const char* password : {"op", "o  p", ""}) {
      FakeSecurityParser parser(password, f->id);
      CPDF_StandardSecurityHandler handler;
      EXPECT_FALSE(handler.Setup(&parser, dict.get())) << password;
    }
  }
}

TEST(SecurityStandardHandler, Revision6PermsMustValidate) {
  // Row 6 is the revision 6 file. Its passwords and keys stay correct in all three blocks, so each
  // refusal is due to the Perms check.
  const StandardFile& f = kFiles[6];
  {
    CPDF_Owned<CPDF_DictObj> dict = MakeDict(f);
    auto perms = FromHex(f.perms);
    // Perms is a single AES block, so one changed bit spoils all 16 decrypted bytes, not just this
    // one.
    perms[3] ^= 0x01;  // decrypts to garbage: no "adb"
    dict->Put("Perms", CPDF_StringObj::New(View(perms), true));
    FakeSecurityParser parser(f.userPassword, f.id);
    CPDF_StandardSecurityHandler handler;
    EXPECT_FALSE(handler.Setup(&parser, dict.get()));
  }
  {
    CPDF_Owned<CPDF_DictObj> dict = MakeDict(f);
    // A missing entry is refused just like a damaged one.
    dict->Remove("Perms");
    FakeSecurityParser parser(f.userPassword, f.id);
    CPDF_StandardSecurityHandler handler;
    EXPECT_FALSE(handler.Setup(&parser, dict.get()));
  }
  {
    // The file's Perms says 'T'; clear-text metadata contradicts it once the catalog has a
    // Metadata entry, and is not checked without one.
    CPDF_Owned<CPDF_DictObj> dict = MakeDict(f);
    dict->PutBool("EncryptMetadata", false);
    FakeSecurityParser parser(f.userPassword, f.id);
    CPDF_StandardSecurityHandler handler;
    EXPECT_TRUE(handler.Setup(&parser, dict.get()));
    parser.SetCatalogHasMetadata(true);
    // The same handler is set up again with only the catalog answer changed, so an earlier success
    // must not carry over.
    EXPECT_FALSE(handler.Setup(&parser, dict.get()));
  }
}

// With Identity for streams and strings nothing is encrypted. The dictionary therefore has no O, U
// or P, and Setup must not ask for them.
TEST(SecurityStandardHandler, IdentityFiltersNeedNoPassword) {
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  dict->PutName("Filter", "Standard");
  dict->PutInt("V", 4);
  dict->PutInt("R", 4);
  dict->Put("CF", CPDF_DictObj::New());
  dict->PutName("StmF", "Identity");
  dict->PutName("StrF", "Identity");
  // A password that matches nothing, to show that it is not checked.
  FakeSecurityParser parser("anything");
  CPDF_StandardSecurityHandler handler;
  ASSERT_TRUE(handler.Setup(&parser, dict.get()));
  ASSERT_TRUE(handler.AuthorizeFilter({}));
  std::unique_ptr<CPDF_CryptoHandler> crypto = handler.NewCryptoHandler();
  ASSERT_TRUE(crypto->Init(dict.get(), &handler));
  const auto data = Bytes("left as it is");
  EXPECT_EQ(Decrypt(*crypto, 7, data), ToHex(data));
  // The size stays at 13 because no vector or padding is taken off, as it would be with AES.
  EXPECT_EQ(crypto->DecryptedSize(13), 13u);
}

TEST(SecurityStandardHandler, RejectsBadDictionaries) {
  // This file opens with the empty password when unchanged, so each refusal below comes from the
  // single edit made to it.
  const StandardFile& aes = kFiles[3];
  struct Case {
    const char* name;
    void (*edit)(CPDF_DictObj*);
  };
  // The long key is written as 264, which counts in bits and makes 33 bytes, one above the limit.
  // The short U has 14 bytes where this revision needs 32.
  const Case cases[] = {
      {"StmF differs from StrF", [](CPDF_DictObj* d) { d->PutName("StrF", "Identity"); }},
      {"filter not described", [](CPDF_DictObj* d) {
         // Both names change together; otherwise the rule that StmF and StrF must agree would
         // refuse the dictionary first, and the unknown filter would go untested.
         d->PutName("StmF", "Other");
         d->PutName("StrF", "Other");
       }},
      {"no CF", [](CPDF_DictObj* d) { d->Remove("CF"); }},
      {"key length above 32", [](CPDF_DictObj* d) { DictAt(DictAt(d, "CF"), "StdCF")->PutInt("Length", 264); }},
      {"short U", [](CPDF_DictObj* d) { PutHex(d, "U", "32c27288b9ec6a4fab94e6188828"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPDF_Owned<CPDF_DictObj> dict = MakeDict(aes);
    c.edit(dict.get());
    FakeSecurityParser parser("", aes.id);
    CPDF_StandardSecurityHandler handler;
    EXPECT_FALSE(handler.Setup(&parser, dict.get()));
  }
  CPDF_StandardSecurityHandler handler;
  FakeSecurityParser parser;
  // A missing dictionary is a plain refusal.
  EXPECT_FALSE(handler.Setup(&parser, nullptr));
}

// An empty password that matches as owner password must also pass as user password.
TEST(SecurityStandardHandler, EmptyOwnerPasswordAloneIsRefused) {
  const auto id = FromHex(kId);
  CPDF_Rc4PasswordParams params;
  // These values must agree with the dictionary built below: 16 bytes is Length 128, and the
  // permissions equal P. They enter the key, so a difference would make even the right password
  // fail.
  params.revision = 3;
  params.keyLength = 16;
  params.permissions = -4;
  params.firstId = id;
  // An owner password equal to the padding pads like the empty password.
  CPDF_PasswordEntry ownerEntry{};
  // O comes first, because the file key is hashed over it and U is then made with that key.
  // Setting params.ownerEntry before computing the key is part of this order.
  ASSERT_TRUE(ComputeRc4OwnerEntry(params, kPasswordPadding, Bytes("user"), ownerEntry));
  params.ownerEntry = ownerEntry;
  std::array<uint8_t, 16> key{};
  ASSERT_TRUE(ComputeRc4FileKey(params, Bytes("user"), false, key));
  CPDF_PasswordEntry userEntry{};
  ASSERT_TRUE(ComputeRc4UserEntry(params, key, userEntry));

  // Holds only what this revision needs to check a password: version, revision, key length,
  // permissions and the two entries.
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  dict->PutInt("V", 2);
  dict->PutInt("R", 3);
  dict->PutInt("Length", 128);
  dict->PutInt("P", -4);
  dict->Put("O", CPDF_StringObj::New(CQZ_ByteView(ownerEntry.data(), 32), true));
  dict->Put("U", CPDF_StringObj::New(CQZ_ByteView(userEntry.data(), 32), true));

  FakeSecurityParser empty("", kId);
  CPDF_StandardSecurityHandler refused;
  // As owner password the empty string recovers "user" from O and would fit. Tried directly as
  // user password it does not match U, so the file stays closed.
  EXPECT_FALSE(refused.Setup(&empty, dict.get()));
  FakeSecurityParser user("user", kId);
  CPDF_StandardSecurityHandler opened;
  // Opening with the real user password shows that the entries are sound and that the refusal
  // above is due to the empty password.
  EXPECT_TRUE(opened.Setup(&user, dict.get()));
  EXPECT_FALSE(opened.IsOwner());
}

// `Length` missing from a V 2 / R 3 dictionary: the 40-bit default is tried first, and when
// the password does not open the file with it, a 128-bit key is tried. Entries of qpdf's
// bad-encryption-length.pdf (its `Length` is misspelled; qpdf reports the 16-byte key below),
// and a 40-bit file made here.
TEST(SecurityStandardHandler, MissingLengthFallsBackTo128Bits) {
  constexpr char kBadLengthId[] = "2dc7d3d0f5f5b44e5b39ff85e8a4f70c";
  // Length is absent on purpose; the loop below adds or removes it for each row.
  CPDF_Owned<CPDF_DictObj> made128 = CPDF_DictObj::New();
  made128->PutInt("V", 2);
  made128->PutInt("R", 3);
  made128->PutInt("P", -4);
  PutHex(made128.get(), "O", "77b8fb098022d3ab34237ea5643c08710ea5123fc5f88bf993a68cca5f12b40f");
  PutHex(made128.get(), "U", "72ba254904669105f93c01524fceaa320122456a91bae5134273a6db134c87c4");

  const auto id40 = FromHex(kId);
  CPDF_Rc4PasswordParams params;
  params.revision = 3;
  // Five bytes are the 40-bit default, so this file opens at the first attempt, without the longer
  // key.
  params.keyLength = 5;
  params.permissions = -4;
  params.firstId = id40;
  CPDF_PasswordEntry ownerEntry{};
  // Same order as for any RC4 file: O, then the key that depends on O, then U from that key.
  ASSERT_TRUE(ComputeRc4OwnerEntry(params, Bytes("owner"), Bytes("user"), ownerEntry));
  params.ownerEntry = ownerEntry;
  std::array<uint8_t, 5> key40{};
  ASSERT_TRUE(ComputeRc4FileKey(params, Bytes("user"), false, key40));
  CPDF_PasswordEntry userEntry{};
  ASSERT_TRUE(ComputeRc4UserEntry(params, key40, userEntry));
  CPDF_Owned<CPDF_DictObj> made40 = CPDF_DictObj::New();
  made40->PutInt("V", 2);
  made40->PutInt("R", 3);
  made40->PutInt("P", -4);
  made40->Put("O", CPDF_StringObj::New(CQZ_ByteView(ownerEntry.data(), 32), true));
  made40->Put("U", CPDF_StringObj::New(CQZ_ByteView(userEntry.data(), 32), true));

  struct Case {
    const char* name;
    // Several rows share one dictionary, which the loop changes, so a row must set its own Length
    // state and not rely on the row before.
    CPDF_DictObj* dict;
    const char* id;
    int length;  // 0: no Length entry
    const char* password;
    const char* key;  // null: refused
    bool owner;
  };
  // Kept in a named string because the table stores c_str() pointers into it; a temporary would be
  // gone before the loop reads them.
  const std::string key40hex = ToHex(key40);
  // The fallback applies only when Length is absent. With 40 written, the 128-bit file is refused
  // even though its password is right, since a stated length is taken at its word.
  const Case cases[] = {
      {"128-bit file, empty user password", made128.get(), kBadLengthId, 0, "",
       "4cea0fa8aa7064044127f94a62159d66", false},
      {"128-bit file, wrong password", made128.get(), kBadLengthId, 0, "wrong", nullptr, false},
      {"128-bit file, Length 40 written", made128.get(), kBadLengthId, 40, "", nullptr, false},
      {"128-bit file, Length 128 written", made128.get(), kBadLengthId, 128, "",
       "4cea0fa8aa7064044127f94a62159d66", false},
      {"40-bit file, user password", made40.get(), kId, 0, "user", key40hex.c_str(), false},
      {"40-bit file, owner password", made40.get(), kId, 0, "owner", key40hex.c_str(), true},
      {"40-bit file, wrong password", made40.get(), kId, 0, "wrong", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zero has to remove the entry, not just skip it: the row with 128 would otherwise leave its
    // value behind in the shared dictionary.
    if (c.length)
      c.dict->PutInt("Length", c.length);
    else
      c.dict->Remove("Length");
    FakeSecurityParser parser(c.password, c.id);
    CPDF_StandardSecurityHandler handler;
    if (!c.key) {
      EXPECT_FALSE(handler.Setup(&parser, c.dict));
      continue;
    }
    ASSERT_TRUE(handler.Setup(&parser, c.dict));
    EXPECT_EQ(KeyHex(handler), c.key);
    // The 40-bit file opens as owner with its owner password, so the default length is tried for
    // that password as well.
    EXPECT_EQ(handler.IsOwner(), c.owner);
  }
}

// Named filters: an EFOpen embedded-file filter needs nothing at open time and keys itself on
// demand; a filter whose key length the password cannot match fails alone, leaving the default
// key as it was.
TEST(SecurityStandardHandler, NamedFiltersKeyOnTheirOwn) {
  const StandardFile& f = kFiles[3];  // empty user password, AESV2 default filter
  CPDF_Owned<CPDF_DictObj> dict = MakeDict(f);
  CPDF_Owned<CPDF_DictObj> eff = CPDF_DictObj::New();
  eff->PutName("CFM", "V2");
  // Counts in bits, as it is not below 40, and gives the same 16-byte key size as the default
  // filter.
  eff->PutInt("Length", 128);
  eff->PutName("AuthEvent", "EFOpen");
  DictAt(dict.get(), "CF")->Put("EmbeddedCF", std::move(eff));
  CPDF_Owned<CPDF_DictObj> other = CPDF_DictObj::New();
  other->PutName("CFM", "V2");
  // Below 40, so it means 5 bytes. U was made with a 16-byte key, so no password can match it at
  // this length. With no AuthEvent the filter counts as DocOpen, which matters at the end of the
  // test.
  other->PutInt("Length", 5);
  DictAt(dict.get(), "CF")->Put("ShortCF", std::move(other));
  dict->PutName("EFF", "EmbeddedCF");

  FakeSecurityParser parser("", f.id);
  CPDF_StandardSecurityHandler handler;
  // Succeeds although ShortCF cannot be keyed, because a filter that nothing has asked for is not
  // tried.
  ASSERT_TRUE(handler.Setup(&parser, dict.get()));
  // The empty name covers the default filter and the one EFF names. The embedded filter is EFOpen,
  // so it is left aside here.
  EXPECT_TRUE(handler.AuthorizeFilter({}));

  CPDF_CryptKey named;
  ASSERT_TRUE(handler.FilterKey("EmbeddedCF", named));
  EXPECT_EQ(named.cipher, kCipherRC4);
  // Equal to the default key: password, entries and key length are the same, and only the cipher
  // differs.
  EXPECT_EQ(ToHex(named.key, static_cast<size_t>(named.keyLength)), f.fileKey);
  CPDF_CryptKey shortKey;
  EXPECT_FALSE(handler.FilterKey("ShortCF", shortKey));
  EXPECT_FALSE(handler.AuthorizeFilter("ShortCF"));
  // Checked after the two failed calls for ShortCF, which must not have overwritten the default
  // key.
  EXPECT_EQ(KeyHex(handler), f.fileKey);
  CPDF_CryptKey identity;
  // Identity is built in and needs no entry in CF.
  ASSERT_TRUE(handler.FilterKey("Identity", identity));
  EXPECT_EQ(identity.cipher, kCipherNone);
  CPDF_CryptKey missing;
  EXPECT_FALSE(handler.FilterKey("Nowhere", missing));

  // The embedded-file handler is created once, with the filter's cipher and key.
  CPDF_CryptoHandler* effHandler = handler.FilterCryptoHandler({});
  ASSERT_NE(effHandler, nullptr);
  // The empty name picked the filter named by EFF. Asking for it by name must return the very same
  // object, not a second one.
  EXPECT_EQ(handler.FilterCryptoHandler("EmbeddedCF"), effHandler);
  const auto* standard = static_cast<CPDF_StandardCryptoHandler*>(effHandler);
  EXPECT_EQ(standard->Cipher(), kCipherRC4);
  EXPECT_EQ(standard->KeyLength(), 16);
  EXPECT_EQ(handler.FilterCryptoHandler("Nowhere"), nullptr);
  // A filter that exists but cannot be keyed gives null, just like an unknown name.
  EXPECT_EQ(handler.FilterCryptoHandler("ShortCF"), nullptr);

  // A DocOpen embedded-file filter is authenticated with the open.
  dict->PutName("EFF", "ShortCF");
  // The answer changes although Setup is not repeated: the handler looks at EFF again on this
  // call, so the dictionary has to stay alive and is not just read once.
  EXPECT_FALSE(handler.AuthorizeFilter({}));
  dict->PutName("EFF", "StdCF");
  // StdCF is the filter already opened with this password, so authorisation works again after the
  // failure.
  EXPECT_TRUE(handler.AuthorizeFilter({}));
}

// Writes password entries for a new file and then plays the reader. Both passwords must open the
// dictionary and give the key the creator returned, a wrong one must fail, and data encrypted with
// that key must decrypt through the ordinary opening path.
TEST(SecurityStandardHandler, CreationRoundTrips) {
  struct Case {
    const char* name;
    int v;
    int r;
    int length;
    const char* cfm;
  };
  const Case cases[] = {
      {"R2", 1, 2, 40, nullptr},
      {"R3", 2, 3, 128, nullptr},
      {"R4 AESV2", 4, 4, 128, "AESV2"},
      {"R5", 5, 5, 256, "AESV3"},
      {"R6", 5, 6, 256, "AESV3"},
  };
  constexpr char kNewId[] = "00112233445566778899aabbccddeeff";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Supplies only the settings; O, U and the other entries start blank. CreatePasswordEntries
    // fills them in on the same dictionary, which the handlers below then open.
    StandardFile base{c.name, c.v, c.r, c.length, c.cfm, c.v >= 5 ? 32 : 16, true, -3904,
                      kNewId, "", "", "", "", "", "", "", "", 0, "", ""};
    CPDF_Owned<CPDF_DictObj> dict = MakeDict(base);
    // Needed for its ID array. The same ID must be used when opening, because in revisions 2 to 4
    // it is hashed into the file key.
    FakeSecurityParser ids("", kNewId);

    CPDF_StandardSecurityHandler creator;
    CPDF_NewFileKey newKey;
    ASSERT_TRUE(creator.CreatePasswordEntries(dict.get(), ids.IDArray(), "user",
                                              CQZ_ByteView("owner"), newKey));
    // The rows that name a crypt filter method all use AES, and those without one use RC4.
    EXPECT_EQ(newKey.cipher, c.cfm ? kCipherAES : kCipherRC4);

    for (const char* password : {"user", "owner"}) {
      FakeSecurityParser parser(password, kNewId);
      CPDF_StandardSecurityHandler handler;
      ASSERT_TRUE(handler.Setup(&parser, dict.get())) << password;
      EXPECT_EQ(handler.IsOwner(), std::string(password) == "owner");
      CPDF_CryptKey key;
      ASSERT_TRUE(handler.DefaultKey(key));
      EXPECT_EQ(key.keyLength, newKey.keyLength);
      // Only keyLength bytes are meaningful. The key array has room for 32, while the R2 row uses
      // 5.
      EXPECT_EQ(ToHex(key.key, static_cast<size_t>(key.keyLength)),
                ToHex(newKey.key.data(), static_cast<size_t>(newKey.keyLength)));
    }
    FakeSecurityParser wrong("other", kNewId);
    CPDF_StandardSecurityHandler refused;
    EXPECT_FALSE(refused.Setup(&wrong, dict.get()));

    // Data the writer encrypts with the new key is read back by the opened document.
    CPDF_StandardCryptoHandler writer;
    // Keyed directly from the creator's result, without a dictionary or a password.
    ASSERT_TRUE(writer.InitWithKey(newKey.cipher, newKey.key.data(), newKey.keyLength));
    const auto plain = Bytes("written under the new key");
    // Sized before encrypting, because AES output is longer: the 25-byte text pads to 32 and gets
    // a 16-byte vector, 48 in all. RC4 stays at 25.
    std::vector<uint8_t> encrypted(writer.EncryptedSize(9, 0, View(plain)));
    uint64_t size = encrypted.size();
    ASSERT_TRUE(writer.Encrypt(9, 0, View(plain), encrypted.data(), size));
    // The call set `size` to what it really wrote, and any spare room must go before the data is
    // decrypted.
    encrypted.resize(size);
    FakeSecurityParser reader("user", kNewId);
    CPDF_StandardSecurityHandler opened;
    ASSERT_TRUE(opened.Setup(&reader, dict.get()));
    std::unique_ptr<CPDF_CryptoHandler> crypto = opened.NewCryptoHandler();
    ASSERT_TRUE(crypto->Init(dict.get(), &opened));
    // The object number must be 9 on both sides. RC4 and AESV2 mix it into the key of each object,
    // so another number would give garbage.
    EXPECT_EQ(Decrypt(*crypto, 9, encrypted), ToHex(plain));
  }
}

// Revision 5/6 without the owner password: O and OE hash U in and Perms is encrypted with the
// key, so nothing is rewritten; the user password that opens the entries gives its key.
TEST(SecurityStandardHandler, AesRekeyWithoutOwnerKeepsEntries) {
  const StandardFile& f = kFiles[6];
  CPDF_Owned<CPDF_DictObj> dict = MakeDict(f);
  FakeSecurityParser ids("", f.id);
  CPDF_StandardSecurityHandler creator;
  CPDF_NewFileKey newKey;
  ASSERT_TRUE(
      creator.CreatePasswordEntries(dict.get(), ids.IDArray(), "view", std::nullopt, newKey));
  // The whole 32-byte array is the key at this revision, so no length is needed. It is the file's
  // old key, not a newly drawn one.
  EXPECT_EQ(ToHex(newKey.key), f.fileKey);
  // The zeros after the first 48 bytes are still there too, so U was left alone and not written
  // back in a shorter form.
  EXPECT_EQ(ToHex(TextViewAt(dict.get(), "U").AsStringView()), std::string(f.u) + kPad127);
  // Without the owner password, a user password that does not open the entries offers no way to
  // the file key, so the call fails.
  EXPECT_FALSE(
      creator.CreatePasswordEntries(dict.get(), ids.IDArray(), "other", std::nullopt, newKey));
}

// Revisions 2-4 without an owner password keep O and derive the key from it.
TEST(SecurityStandardHandler, Rc4RekeyWithoutOwnerKeepsO) {
  const StandardFile& f = kFiles[2];
  CPDF_Owned<CPDF_DictObj> dict = MakeDict(f);
  // Differs from the ID the file was made with. The ID is hashed into the key, so a new key and U
  // result even though the password stays "view".
  constexpr char kNewId[] = "ffeeddccbbaa99887766554433221100";
  FakeSecurityParser ids("", kNewId);
  CPDF_StandardSecurityHandler creator;
  CPDF_NewFileKey newKey;
  // "view" is the user password that O already holds. That is what lets the owner password lead to
  // the same key afterwards.
  ASSERT_TRUE(creator.CreatePasswordEntries(dict.get(), ids.IDArray(), "view", std::nullopt,
                                            newKey));
  EXPECT_EQ(ToHex(TextViewAt(dict.get(), "O").AsStringView()), f.o);
  // The owner password still recovers the user password from the unchanged O.
  FakeSecurityParser owner("master", kNewId);
  CPDF_StandardSecurityHandler handler;
  ASSERT_TRUE(handler.Setup(&owner, dict.get()));
  EXPECT_TRUE(handler.IsOwner());
  // Agrees only if the user password taken from the old O, together with the new ID, gives the key
  // just created. The file uses 128 bits, hence 16 bytes.
  EXPECT_EQ(KeyHex(handler), ToHex(newKey.key.data(), 16));
}
