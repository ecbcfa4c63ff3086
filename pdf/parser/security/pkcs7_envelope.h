#pragma once

// Opens the PKCS#7 enveloped-data messages of public-key security with the user's own key
// pairs, read from a key folder: PEM files holding a certificate and its private key (one
// file, or a certificate file and a key file with the same base name; extensions .pem, .crt,
// .cer, .key) and PKCS#12 files without a password (.p12, .pfx). Encrypted keys are skipped.
// Nothing is logged, key material included.

#include <filesystem>
#include <memory>
#include <vector>

#include "base/byte_string.h"
#include "base/byte_view.h"

class CPDF_EnvelopeOpener {
 public:
  // `keyFolder` is read on the first Open.
  explicit CPDF_EnvelopeOpener(std::filesystem::path keyFolder);
  ~CPDF_EnvelopeOpener();
  CPDF_EnvelopeOpener(const CPDF_EnvelopeOpener&) = delete;
  CPDF_EnvelopeOpener& operator=(const CPDF_EnvelopeOpener&) = delete;

  // $XDG_DATA_HOME/orbl2pdf/keys, or ~/.local/share/orbl2pdf/keys when XDG_DATA_HOME is unset
  // or not absolute; empty when neither variable gives a folder.
  static std::filesystem::path DefaultKeyFolder();

  // The decrypted content of one DER-encoded enveloped-data message, opened by the first key
  // pair that is one of its recipients; false when none is.
  bool Open(CQZ_ByteView envelope, CQZ_ByteStr& content);

  // Number of usable key pairs found in the folder.
  int KeyPairCount();

 private:
  struct KeyPair;
  void LoadKeys();

  std::filesystem::path keyFolder_;
  bool loaded_ = false;
  std::vector<KeyPair> keyPairs_;
};
