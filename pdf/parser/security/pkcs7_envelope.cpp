/*
 * Turns a folder of certificates and private keys into key pairs and uses them to decrypt PKCS#7
 * enveloped messages. Open and KeyPairCount both start with LoadKeys, which does its work once per
 * object: it lists and sorts the key files, gathers their certificates and keys by base name, and
 * keeps the pairs that match. Open then tries those pairs in order against one message. OpenSSL
 * objects are held in unique_ptr types with the deleters below, and the OpenSSL error queue is
 * emptied before control returns from work that may have filled it.
 */
#include "pdf/parser/security/pkcs7_envelope.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "pdf/parser/security/security_limits.h"

namespace {

struct X509Free {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct PKeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct Pkcs7Free {
  void operator()(PKCS7* p7) const { PKCS7_free(p7); }
};
struct Pkcs12Free {
  void operator()(PKCS12* p12) const { PKCS12_free(p12); }
};
struct CertStackFree {
  // Releases the certificates in the stack as well as the stack itself.
  void operator()(STACK_OF(X509) * certs) const { sk_X509_pop_free(certs, X509_free); }
};
using CertPtr = std::unique_ptr<X509, X509Free>;
using PKeyPtr = std::unique_ptr<EVP_PKEY, PKeyFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;

// Refuses every passphrase request, so that an encrypted key is skipped instead of prompting.
int NoPassphrase(char*, int, int, void*) {
  return -1;
}

enum class KeyFileKind { kPem, kPkcs12, kOther };

KeyFileKind KindOfFile(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  // Lower-casing lets names such as "ID.PEM" match; the cast to unsigned char keeps tolower
  // defined for bytes above 127.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".pem" || ext == ".crt" || ext == ".cer" || ext == ".key")
    return KeyFileKind::kPem;
  if (ext == ".p12" || ext == ".pfx")
    return KeyFileKind::kPkcs12;
  return KeyFileKind::kOther;
}

bool ReadSmallFile(const std::filesystem::path& path, std::string& bytes) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // The size limit also keeps the later conversions of the byte count to int within range.
  if (error || size > kMaxKeyFileBytes)
    return false;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  bytes.resize(static_cast<size_t>(size));
  return static_cast<bool>(in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())));
}

// Certificates and keys found in the files that share one base name.
struct KeyGroup {
  std::vector<CertPtr> certs;
  std::vector<PKeyPtr> keys;
};

void ReadPemObjects(const std::string& bytes, KeyGroup& group) {
  const int size = static_cast<int>(bytes.size());
  {
    // The BIO reads straight from `bytes`, which must outlive it. The PEM reader passes over
    // blocks of other types, so this pass uses up the keys too, and the second pass needs a new
    // BIO that starts at the beginning.
    BioPtr bio(BIO_new_mem_buf(bytes.data(), size));
    while (bio) {
      CertPtr cert(PEM_read_bio_X509(bio.get(), nullptr, NoPassphrase, nullptr));
      // The loop ends at the first failed read, which is also how the end of the data shows
      // itself.
      if (!cert)
        break;
      group.certs.push_back(std::move(cert));
    }
  }
  BioPtr bio(BIO_new_mem_buf(bytes.data(), size));
  while (bio) {
    PKeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, NoPassphrase, nullptr));
    if (!key)
      break;
    group.keys.push_back(std::move(key));
  }
}

void ReadPkcs12(const std::string& bytes, KeyGroup& group) {
  BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
  if (!bio)
    return;
  std::unique_ptr<PKCS12, Pkcs12Free> p12(d2i_PKCS12_bio(bio.get(), nullptr));
  if (!p12)
    return;
  // Files without a password are written with an empty one or with none at all.
  for (const char* password : {"", static_cast<const char*>(nullptr)}) {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    if (PKCS12_parse(p12.get(), password, &key, &cert, &chain) == 1) {
      // After a successful parse the three results belong to the caller. The extra chain
      // certificates are not used and are freed here.
      std::unique_ptr<STACK_OF(X509), CertStackFree> chainOwner(chain);
      PKeyPtr keyOwner(key);
      CertPtr certOwner(cert);
      // A file with just a certificate or just a key adds nothing to the group.
      if (keyOwner && certOwner) {
        group.certs.push_back(std::move(certOwner));
        group.keys.push_back(std::move(keyOwner));
      }
      return;
    }
  }
}

}  // namespace

struct CPDF_EnvelopeOpener::KeyPair {
  CertPtr cert;
  PKeyPtr key;
};

CPDF_EnvelopeOpener::CPDF_EnvelopeOpener(std::filesystem::path keyFolder)
    : keyFolder_(std::move(keyFolder)) {}

CPDF_EnvelopeOpener::~CPDF_EnvelopeOpener() = default;

std::filesystem::path CPDF_EnvelopeOpener::DefaultKeyFolder() {
  std::filesystem::path base;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && std::filesystem::path(dataHome).is_absolute()) {
    base = dataHome;
  } else {
    const char* home = std::getenv("HOME");
    // An empty HOME would otherwise give a path relative to the working directory.
    if (!home || !*home)
      return {};
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return base / "orbl2pdf" / "keys";
}

int CPDF_EnvelopeOpener::KeyPairCount() {
  LoadKeys();
  return static_cast<int>(keyPairs_.size());
}

void CPDF_EnvelopeOpener::LoadKeys() {
  if (loaded_)
    return;
  // Set before any work, so a missing or unreadable folder is not tried again and files added
  // later are not noticed by this object.
  loaded_ = true;
  if (keyFolder_.empty())
    return;

  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(keyFolder_, error), end; !error && it != end;
       it.increment(error)) {
    if (files.size() >= kMaxKeyFolderFiles)
      break;
    // A separate error code, so that a file whose type cannot be read is passed over without
    // ending the scan.
    std::error_code typeError;
    if (it->is_regular_file(typeError) && KindOfFile(it->path()) != KeyFileKind::kOther)
      files.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes the order in which pairs are tried repeatable.
  std::sort(files.begin(), files.end());

  std::map<std::filesystem::path, KeyGroup> groups;
  for (const auto& path : files) {
    std::string bytes;
    if (!ReadSmallFile(path, bytes))
      continue;
    // The extension is dropped from the group name: "alice.crt" and "alice.key" both land in the
    // group "alice".
    KeyGroup& group = groups[path.parent_path() / path.stem()];
    if (KindOfFile(path) == KeyFileKind::kPkcs12)
      ReadPkcs12(bytes, group);
    else
      ReadPemObjects(bytes, group);
  }
  for (auto& [stem, group] : groups) {
    for (auto& cert : group.certs) {
      for (auto& key : group.keys) {
        // A key already moved into a pair is null here, so it serves one certificate at most. The
        // break is needed because `cert` has been moved from as well.
        if (key && X509_check_private_key(cert.get(), key.get()) == 1) {
          keyPairs_.push_back({std::move(cert), std::move(key)});
          break;
        }
      }
    }
  }
  // Reading PEM data to its end leaves errors in the thread's OpenSSL queue, where later callers
  // could take them for their own.
  ERR_clear_error();
}

bool CPDF_EnvelopeOpener::Open(CQZ_ByteView envelope, CQZ_ByteStr& content) {
  LoadKeys();
  if (keyPairs_.empty() || envelope.IsEmpty())
    return false;
  // d2i_PKCS7 advances the pointer it is given, hence the local copy.
  const unsigned char* der = envelope.UData();
  std::unique_ptr<PKCS7, Pkcs7Free> p7(d2i_PKCS7(nullptr, &der, envelope.GetLength()));
  if (!p7 || !PKCS7_type_is_enveloped(p7.get())) {
    ERR_clear_error();
    return false;
  }
  for (const KeyPair& pair : keyPairs_) {
    // Each pair gets its own output BIO, so partial output of a failed attempt cannot mix with the
    // next one.
    BioPtr out(BIO_new(BIO_s_mem()));
    if (!out)
      break;
    if (PKCS7_decrypt(p7.get(), pair.key.get(), pair.cert.get(), out.get(), 0) != 1)
      continue;
    char* data = nullptr;
    // `data` points into memory owned by `out` and is valid for this iteration only.
    const long size = BIO_get_mem_data(out.get(), &data);
    if (size < 0 || size > static_cast<long>(kMaxEnvelopeContentBytes))
      continue;
    content = CQZ_ByteStr(data, static_cast<int>(size));
    ERR_clear_error();
    return true;
  }
  ERR_clear_error();
  return false;
}
