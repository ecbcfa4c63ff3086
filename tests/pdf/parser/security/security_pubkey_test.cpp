// Public-key security: certificates, keys and PKCS#7 envelopes are made with OpenSSL at test
// time and placed in a temporary key folder.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/grow_buf.h"
#include "pdf/parser/security/crypto_primitives.h"
#include "pdf/parser/security/pkcs7_envelope.h"
#include "pdf/parser/security/pubkey_security_handler.h"
#include "tests/pdf/parser/security/security_test_support.h"

using security_test::FakeSecurityParser;
using security_test::ToHex;
using security_test::View;

namespace {

// OpenSSL objects must go back through their own free functions, not delete. These deleters let
// unique_ptr do that on early returns from a failed ASSERT too.
struct PKeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

// A key pair with a self-signed certificate.
struct Identity {
  // Key and certificate can be released in either order, because X509_set_pubkey gives the
  // certificate its own reference to the public key.
  std::unique_ptr<EVP_PKEY, PKeyFree> key;
  std::unique_ptr<X509, X509Free> cert;
};

// A PKCS#7 recipient is identified by certificate issuer and serial number. Identities that must
// be told apart therefore need different names or serials, as alice/1 and bob/2 have.
Identity MakeIdentity(const char* name, long serial) {
  Identity id;
  id.key.reset(EVP_RSA_gen(2048));
  id.cert.reset(X509_new());
  X509* cert = id.cert.get();
  // X.509 versions count from zero, so 2 means version 3.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  // Valid from now for 3600 seconds, which is ample for one test run.
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, id.key.get());
  // This pointer belongs to the certificate, so the entry is added in place and nothing is freed
  // here. Using the same name as issuer below makes the certificate self-signed.
  X509_NAME* subject = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
  X509_set_issuer_name(cert, subject);
  // Signing comes last because the signature covers the fields set above; a later change would
  // invalidate it.
  X509_sign(cert, id.key.get(), EVP_sha256());
  return id;
}

// A DER enveloped-data message of `content` for the given recipients.
std::vector<uint8_t> Envelope(const std::vector<const Identity*>& recipients,
                              const std::vector<uint8_t>& content) {
  // The stack only borrows the certificates. sk_X509_free below drops the stack and leaves them to
  // their Identity; freeing the elements too would destroy certificates that the whole suite
  // shares.
  STACK_OF(X509)* certs = sk_X509_new_null();
  for (const Identity* id : recipients)
    sk_X509_push(certs, id->cert.get());
  std::unique_ptr<BIO, BioFree> in(
      BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
  // PKCS7_BINARY keeps the content byte for byte. Without it OpenSSL treats the content as text
  // and converts line endings, which could change a binary seed. The content is encrypted once and
  // its key is wrapped for each certificate in the stack.
  PKCS7* p7 = PKCS7_encrypt(certs, in.get(), EVP_aes_128_cbc(), PKCS7_BINARY);
  sk_X509_free(certs);
  std::vector<uint8_t> der;
  if (p7) {
    // A null pointer makes i2d_PKCS7 allocate the output itself, and that buffer is then released
    // with OPENSSL_free.
    unsigned char* bytes = nullptr;
    const int size = i2d_PKCS7(p7, &bytes);
    if (size > 0)
      der.assign(bytes, bytes + size);
    OPENSSL_free(bytes);
    PKCS7_free(p7);
  }
  // Empty when encryption or encoding failed, so callers can test for that.
  return der;
}

// Either identity may be null to leave out its part. Passing two different identities writes a
// certificate beside a key that does not belong to it. A failed ASSERT here returns from this
// helper only; the calling test records the failure but goes on.
void WritePem(const std::filesystem::path& path, const Identity* cert, const Identity* key) {
  std::unique_ptr<BIO, BioFree> out(BIO_new_file(path.c_str(), "w"));
  ASSERT_TRUE(out);
  if (cert) {
    ASSERT_EQ(PEM_write_bio_X509(out.get(), cert->cert.get()), 1);
  }
  if (key) {
    // The null cipher writes the private key unencrypted, so no passphrase is needed to read it.
    ASSERT_EQ(
        PEM_write_bio_PrivateKey(out.get(), key->key.get(), nullptr, nullptr, 0, nullptr, nullptr),
        1);
  }
}

void WritePkcs12(const std::filesystem::path& path, const Identity& id) {
  // The password is the empty string, and the zeros select OpenSSL's default algorithms and
  // iteration counts.
  PKCS12* p12 = PKCS12_create("", "test", id.key.get(), id.cert.get(), nullptr, 0, 0, 0, 0, 0);
  ASSERT_NE(p12, nullptr);
  std::unique_ptr<BIO, BioFree> out(BIO_new_file(path.c_str(), "wb"));
  ASSERT_EQ(i2d_PKCS12_bio(out.get(), p12), 1);
  PKCS12_free(p12);
}

// Seed: 20 key bytes, then the permissions high byte first.
std::vector<uint8_t> Seed(uint32_t permissions) {
  // The key bytes run from 0xA0 to 0xB3, and the permissions take indexes 20 to 23.
  std::vector<uint8_t> seed(24);
  for (size_t i = 0; i < 20; ++i)
    seed[i] = static_cast<uint8_t>(0xA0 + i);
  // Shifts by 24, 16, 8 and 0: 0xFFFFF0C4 is stored as FF FF F0 C4.
  for (size_t i = 0; i < 4; ++i)
    seed[20 + i] = static_cast<uint8_t>(permissions >> (24 - 8 * i));
  return seed;
}

// Works out the file key apart from the handler: a hash over the 20 key bytes, the recipient
// strings in list order and, for clear metadata, four FF bytes. The first `length` bytes are the
// key, so SHA-1 gives 16 of its 20 bytes and SHA-256 all 32.
std::string ExpectedKey(CPDF_HashKind kind, size_t length, const std::vector<uint8_t>& seed,
                        const std::vector<std::vector<uint8_t>>& recipients,
                        bool encryptMetadata) {
  CPDF_Digest digest(kind);
  // Stops before the permissions, which do not enter the hash directly.
  digest.Update({seed.data(), 20});
  for (const auto& recipient : recipients)
    digest.Update(recipient);
  const uint8_t marker[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  if (!encryptMetadata)
    digest.Update(marker);
  std::vector<uint8_t> out(64, 0);
  EXPECT_TRUE(digest.Finish(out));
  return ToHex(out.data(), length);
}

// An encryption dictionary. V 4 and 5 keep Recipients in the default crypt filter.
CPDF_Owned<CPDF_DictObj> PubKeyDict(int v, const char* cfm, int length,
                                    const std::vector<std::vector<uint8_t>>& recipients,
                                    bool encryptMetadata) {
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  dict->PutName("Filter", "Adobe.PubSec");
  dict->PutInt("V", v);
  dict->PutInt("Length", length);
  CPDF_Owned<CPDF_ArrayObj> list = CPDF_ArrayObj::New();
  for (const auto& recipient : recipients)
    list->Push(CPDF_StringObj::New(View(recipient), true));
  // Points at whichever dictionary carries Recipients: the outer one below V 4, the crypt filter
  // from V 4 on.
  CPDF_DictObj* holder = dict.get();
  if (v >= 4) {
    CPDF_Owned<CPDF_DictObj> filter = CPDF_DictObj::New();
    filter->PutName("CFM", cfm);
    // Taken before the filter is moved into CF. The pointer stays usable afterwards because the
    // object then lives inside `dict`.
    holder = filter.get();
    CPDF_Owned<CPDF_DictObj> filters = CPDF_DictObj::New();
    filters->Put("DefaultCryptFilter", std::move(filter));
    dict->Put("CF", std::move(filters));
    dict->PutName("StmF", "DefaultCryptFilter");
    dict->PutName("StrF", "DefaultCryptFilter");
  }
  holder->Put("Recipients", std::move(list));
  // Written next to Recipients, and only when false; leaving it out stands for encrypted metadata.
  if (!encryptMetadata)
    holder->PutBool("EncryptMetadata", false);
  return dict;
}

// The two identities are made once for the suite, since RSA key generation is slow, and are only
// read by the tests. The key folder is new for each test, so key files from one cannot open an
// envelope in another.
class SecurityPubKey : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    alice_ = std::make_unique<Identity>(MakeIdentity("alice", 1));
    bob_ = std::make_unique<Identity>(MakeIdentity("bob", 2));
  }
  static void TearDownTestSuite() {
    alice_.reset();
    bob_.reset();
  }

  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "orbl-keys-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so the path is copied to folder_
    // only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code error;
    // The error_code overload does not throw, so a failed clean-up cannot break the teardown.
    std::filesystem::remove_all(folder_, error);
  }

  static std::unique_ptr<Identity> alice_;
  static std::unique_ptr<Identity> bob_;
  std::filesystem::path folder_;
};

std::unique_ptr<Identity> SecurityPubKey::alice_;
std::unique_ptr<Identity> SecurityPubKey::bob_;

}  // namespace

// Follows a seed from envelope to file key. The handler finds alice's pair in the folder, opens
// the envelope, takes the permissions from its last four bytes and hashes the rest. One envelope
// serves all the cases, because its content does not depend on V, cipher or metadata setting.
TEST_F(SecurityPubKey, DerivesFileKeyFromEnvelopedSeed) {
  WritePem(folder_ / "alice.pem", alice_.get(), alice_.get());
  const auto seed = Seed(0xFFFFF0C4);
  const std::vector<std::vector<uint8_t>> recipients = {Envelope({alice_.get()}, seed)};
  ASSERT_FALSE(recipients[0].empty());

  // `length` is the dictionary entry in bits and `keyLength` the expected key in bytes: 128 goes
  // with 16, 256 with 32.
  struct Case {
    const char* name;
    int v;
    const char* cfm;
    int length;
    bool encryptMetadata;
    int cipher;
    CPDF_HashKind hash;
    size_t keyLength;
  };
  // The RC4 row can leave cfm null because PubKeyDict reads it only from V 4 on.
  const Case cases[] = {
      {"V4 AESV2", 4, "AESV2", 128, true, kCipherAES, CPDF_HashKind::kSha1, 16},
      {"V5 AESV3", 5, "AESV3", 256, true, kCipherAES, CPDF_HashKind::kSha256, 32},
      {"V4 clear metadata", 4, "AESV2", 128, false, kCipherAES, CPDF_HashKind::kSha1, 16},
      {"V2 RC4", 2, nullptr, 128, true, kCipherRC4, CPDF_HashKind::kSha1, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPDF_Owned<CPDF_DictObj> dict = PubKeyDict(c.v, c.cfm, c.length, recipients, c.encryptMetadata);
    FakeSecurityParser parser;
    parser.AddRecipient(View(recipients[0]));
    CPDF_PubKeySecurityHandler handler(folder_);
    ASSERT_TRUE(handler.Setup(&parser, dict.get()));
    ASSERT_TRUE(handler.AuthorizeFilter({}));
    EXPECT_FALSE(handler.IsOwner());
    // The value comes back from the seed, not from the dictionary, which has no P entry here.
    EXPECT_EQ(handler.Permissions(), 0xFFFFF0C4u);
    EXPECT_EQ(handler.MetadataEncrypted(), c.encryptMetadata);
    CPDF_CryptKey key;
    ASSERT_TRUE(handler.DefaultKey(key));
    EXPECT_EQ(key.cipher, c.cipher);
    ASSERT_EQ(key.keyLength, static_cast<int>(c.keyLength));
    EXPECT_EQ(ToHex(key.key, c.keyLength),
              ExpectedKey(c.hash, c.keyLength, seed, recipients, c.encryptMetadata));

    std::unique_ptr<CPDF_CryptoHandler> crypto = handler.NewCryptoHandler();
    ASSERT_TRUE(crypto->Init(dict.get(), &handler));
  }
}

// The recipient list is tried in order; the key hashes every recipient string.
TEST_F(SecurityPubKey, TriesEveryRecipient) {
  WritePem(folder_ / "alice.pem", alice_.get(), alice_.get());
  const auto seed = Seed(0xFFFFFFFC);
  // Alice cannot open the first envelope, so the handler has to go on to the second. Both strings
  // still enter the hash; a key made from the opened envelope alone would not match.
  const std::vector<std::vector<uint8_t>> recipients = {Envelope({bob_.get()}, seed),
                                                        Envelope({bob_.get(), alice_.get()}, seed)};
  CPDF_Owned<CPDF_DictObj> dict = PubKeyDict(4, "AESV2", 128, recipients, true);
  FakeSecurityParser parser;
  for (const auto& recipient : recipients)
    parser.AddRecipient(View(recipient));
  CPDF_PubKeySecurityHandler handler(folder_);
  ASSERT_TRUE(handler.Setup(&parser, dict.get()));
  CPDF_CryptKey key;
  ASSERT_TRUE(handler.DefaultKey(key));
  EXPECT_EQ(ToHex(key.key, 16), ExpectedKey(CPDF_HashKind::kSha1, 16, seed, recipients, true));
}

// Key folder layouts that hold alice's pair, and folders that do not.
TEST_F(SecurityPubKey, KeyFolderLayouts) {
  const auto seed = Seed(0xFFFFFFFC);
  const std::vector<std::vector<uint8_t>> recipients = {Envelope({alice_.get()}, seed)};
  CPDF_Owned<CPDF_DictObj> dict = PubKeyDict(4, "AESV2", 128, recipients, true);

  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, which is why the folder and
    // both identities arrive as arguments.
    void (*fill)(const std::filesystem::path& folder, const Identity* alice, const Identity* bob);
    bool opens;
  };
  const Case cases[] = {
      {"certificate and key files with one base name",
       [](const std::filesystem::path& d, const Identity* a, const Identity*) {
         WritePem(d / "alice.crt", a, nullptr);
         WritePem(d / "alice.key", nullptr, a);
       },
       true},
      {"PKCS#12 without password",
       [](const std::filesystem::path& d, const Identity* a, const Identity*) {
         WritePkcs12(d / "alice.p12", *a);
       },
       true},
      {"empty folder", [](const std::filesystem::path&, const Identity*, const Identity*) {},
       false},
      {"only another person's pair",
       [](const std::filesystem::path& d, const Identity*, const Identity* b) {
         WritePem(d / "bob.pem", b, b);
       },
       false},
      {"certificate without its key",
       [](const std::filesystem::path& d, const Identity* a, const Identity* b) {
         // Alice's matching key is present, but under another base name, and mixed.pem joins her
         // certificate to bob's key. Neither gives a usable pair.
         WritePem(d / "alice.crt", a, nullptr);
         WritePem(d / "other.key", nullptr, a);
         WritePem(d / "mixed.pem", a, b);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from an empty folder; files left by an earlier case could otherwise open
    // the envelope.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directory(folder_);
    c.fill(folder_, alice_.get(), bob_.get());
    FakeSecurityParser parser;
    parser.AddRecipient(View(recipients[0]));
    CPDF_PubKeySecurityHandler handler(folder_);
    EXPECT_EQ(handler.Setup(&parser, dict.get()), c.opens);
    CPDF_CryptKey key;
    // A refused Setup must also leave no default key to fetch.
    EXPECT_EQ(handler.DefaultKey(key), c.opens);
  }

  FakeSecurityParser parser;
  parser.AddRecipient(View(recipients[0]));
  // A folder that does not exist ends in a refusal, not in an exception.
  CPDF_PubKeySecurityHandler missing(folder_ / "does-not-exist");
  EXPECT_FALSE(missing.Setup(&parser, dict.get()));
}

TEST_F(SecurityPubKey, HostSeedAndBadDictionaries) {
  const auto seed = Seed(0x12345678);
  const std::vector<std::vector<uint8_t>> recipients = {Envelope({bob_.get()}, seed)};
  CPDF_Owned<CPDF_DictObj> dict = PubKeyDict(4, "AESV2", 128, recipients, true);
  FakeSecurityParser parser;
  parser.AddRecipient(View(recipients[0]));

  // A seed supplied by the host needs no key folder.
  CPDF_PubKeySecurityHandler hosted(folder_);
  // One byte short of the 24 a seed needs. The refusal leaves the handler able to take a proper
  // seed next.
  EXPECT_FALSE(hosted.SetSeed(CQZ_ByteView(reinterpret_cast<const char*>(seed.data()), 23)));
  ASSERT_TRUE(hosted.SetSeed(View(seed)));
  // The envelope is for bob and the folder is empty, so only the supplied seed can have opened
  // this.
  ASSERT_TRUE(hosted.Setup(&parser, dict.get()));
  EXPECT_EQ(hosted.Permissions(), 0x12345678u);

  CPDF_Owned<CPDF_DictObj> noRecipients = PubKeyDict(4, "AESV2", 128, recipients, true);
  // At V 4 the list sits in the crypt filter. Even with a known seed the key cannot be formed
  // without it, because the recipient strings are hashed.
  DictAt(DictAt(noRecipients.get(), "CF"), "DefaultCryptFilter")->Remove("Recipients");
  CPDF_PubKeySecurityHandler refused(folder_);
  ASSERT_TRUE(refused.SetSeed(View(seed)));
  EXPECT_FALSE(refused.Setup(&parser, noRecipients.get()));

  CPDF_Owned<CPDF_DictObj> mixed = PubKeyDict(4, "AESV2", 128, recipients, true);
  // StmF still names DefaultCryptFilter, and streams and strings under different filters are
  // refused.
  mixed->PutName("StrF", "Identity");
  CPDF_PubKeySecurityHandler split(folder_);
  ASSERT_TRUE(split.SetSeed(View(seed)));
  EXPECT_FALSE(split.Setup(&parser, mixed.get()));

  // Identity filters need no seed at all.
  CPDF_Owned<CPDF_DictObj> identity = PubKeyDict(4, "AESV2", 128, recipients, true);
  identity->PutName("StmF", "Identity");
  identity->PutName("StrF", "Identity");
  CPDF_PubKeySecurityHandler open(folder_);
  EXPECT_TRUE(open.Setup(&parser, identity.get()));
}

// An envelope whose content is shorter than a seed is no seed.
TEST_F(SecurityPubKey, ShortEnvelopeContentFails) {
  // Alice's pair is valid, so the envelope itself opens and the failure at the end can only come
  // from the length of its content.
  WritePem(folder_ / "alice.pem", alice_.get(), alice_.get());
  const std::vector<uint8_t> shortContent(23, 0x42);
  const std::vector<std::vector<uint8_t>> recipients = {Envelope({alice_.get()}, shortContent)};
  CPDF_EnvelopeOpener opener(folder_);
  EXPECT_EQ(opener.KeyPairCount(), 1);
  CQZ_ByteStr content;
  // The opener hands back content of this length without complaint; the 24-byte minimum is
  // enforced by the handler.
  ASSERT_TRUE(opener.Open(View(recipients[0]), content));
  EXPECT_EQ(content.GetLength(), 23);
  EXPECT_FALSE(opener.Open("not an envelope", content));

  CPDF_Owned<CPDF_DictObj> dict = PubKeyDict(4, "AESV2", 128, recipients, true);
  FakeSecurityParser parser;
  parser.AddRecipient(View(recipients[0]));
  CPDF_PubKeySecurityHandler handler(folder_);
  EXPECT_FALSE(handler.Setup(&parser, dict.get()));
}

TEST(SecurityKeyFolder, DefaultFromEnvironment) {
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied into strings at once, because the pointers from getenv may stop being valid when setenv
  // or unsetenv changes the variable.
  const std::optional<std::string> savedData =
      oldData ? std::optional<std::string>(oldData) : std::nullopt;
  const std::optional<std::string> savedHome =
      oldHome ? std::optional<std::string>(oldHome) : std::nullopt;

  setenv("HOME", "/home/someone", 1);
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(CPDF_EnvelopeOpener::DefaultKeyFolder(), "/data/orbl2pdf/keys");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(CPDF_EnvelopeOpener::DefaultKeyFolder(), "/home/someone/.local/share/orbl2pdf/keys");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(CPDF_EnvelopeOpener::DefaultKeyFolder(), "/home/someone/.local/share/orbl2pdf/keys");
  unsetenv("HOME");
  // With neither variable set there is no base folder, and the result is an empty path.
  EXPECT_TRUE(CPDF_EnvelopeOpener::DefaultKeyFolder().empty());

  // Both variables are unset at this point, so one that did not exist before the test is simply
  // left that way.
  if (savedData)
    setenv("XDG_DATA_HOME", savedData->c_str(), 1);
  if (savedHome)
    setenv("HOME", savedHome->c_str(), 1);
}
