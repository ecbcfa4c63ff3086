/*
 * Runs the standard crypto handlers over RC4, AES and no cipher with a fixed key, checking round
 * trips, key derivation per object, malformed input and refused arguments. Data takes one of two
 * routes: a whole buffer through Encrypt or CryptWhole, or pieces through CryptBegin, CryptChunk
 * and CryptEnd, in that order. For whole buffers the size argument goes in as the room in the
 * output and comes back as the bytes written, so the helpers resize to it afterwards. AES output
 * starts with a 16-byte IV, which the expected sizes and the handmade blocks below have to count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/grow_buf.h"
#include "pdf/parser/security/crypto_primitives.h"
#include "pdf/parser/security/standard_crypto_handler.h"
#include "tests/pdf/parser/security/security_test_support.h"

using security_test::FromHex;
using security_test::ToHex;
using security_test::View;

namespace {

constexpr char kKey[] = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

// `eff` picks the embedded-file variant, returned through the base class. A failed InitWithKey is
// only recorded as a test failure, and the handler is still returned.
std::unique_ptr<CPDF_StandardCryptoHandler> Handler(int cipher, int keyLength,
                                                    bool eff = false) {
  std::unique_ptr<CPDF_StandardCryptoHandler> handler;
  if (eff)
    handler.reset(new CPDF_EFFStandardCryptoHandler("EmbeddedCF"));
  else
    handler.reset(new CPDF_StandardCryptoHandler());
  const auto key = FromHex(kKey);
  EXPECT_TRUE(handler->InitWithKey(cipher, key.data(), keyLength));
  return handler;
}

// Byte i is i * 7 + 3 cut to 8 bits. Byte 15 is thus 108, above the largest AES padding value of
// 16, so a block cut off there cannot be mistaken for a padded one.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> data(size);
  for (size_t i = 0; i < size; ++i)
    data[i] = static_cast<uint8_t>(i * 7 + 3);
  return data;
}

std::vector<uint8_t> EncryptWhole(CPDF_StandardCryptoHandler& handler, uint32_t objnum,
                                  const std::vector<uint8_t>& plain) {
  std::vector<uint8_t> out(handler.EncryptedSize(objnum, 0, View(plain)));
  uint64_t size = out.size();
  EXPECT_TRUE(handler.Encrypt(objnum, 0, View(plain), out.data(), size));
  out.resize(size);
  return out;
}

std::vector<uint8_t> DecryptWhole(CPDF_StandardCryptoHandler& handler, uint32_t objnum,
                                  const std::vector<uint8_t>& data) {
  // The input size is always room enough: RC4 keeps the length, and AES loses the IV and the
  // padding.
  std::vector<uint8_t> out(data.size());
  uint64_t size = out.size();
  EXPECT_TRUE(handler.CryptWhole(false, objnum, 0, data.data(), data.size(), out.data(), size));
  out.resize(size);
  return out;
}

// Streams `data` through CryptBegin/CryptChunk/CryptEnd in pieces of `chunk` bytes.
std::vector<uint8_t> Stream(CPDF_StandardCryptoHandler& handler, bool encrypt, uint32_t objnum,
                            const std::vector<uint8_t>& data, size_t chunk) {
  std::unique_ptr<CPDF_CryptoContext> context = handler.CryptBegin(objnum, 0, encrypt);
  EXPECT_NE(context, nullptr);
  CQZ_GrowBuf out;
  for (size_t pos = 0; pos < data.size(); pos += chunk) {
    const size_t count = std::min(chunk, data.size() - pos);
    EXPECT_TRUE(handler.CryptChunk(context.get(), data.data() + pos, count, out, encrypt));
  }
  // CryptEnd takes over the context. A partial AES block can be padded only here, once no more
  // data can come, so `out` is complete only after this call.
  EXPECT_TRUE(handler.CryptEnd(std::move(context), out, encrypt));
  return std::vector<uint8_t>(out.Data(), out.Data() + out.GetSize());
}

}  // namespace

TEST(SecurityCryptoHandler, RoundTripsWholeAndStreamed) {
  struct Cipher {
    int cipher;
    int keyLength;
    bool eff;
  };
  const Cipher ciphers[] = {{kCipherRC4, 5, false},  {kCipherRC4, 16, false},
                            {kCipherAES, 16, false}, {kCipherAES, 32, false},
                            {kCipherNone, 0, false}, {kCipherAES, 16, true},
                            {kCipherRC4, 16, true}};
  for (const Cipher& c : ciphers) {
    auto handler = Handler(c.cipher, c.keyLength, c.eff);
    // The sizes lie on both sides of the 16-byte block edge, and the chunks below are smaller than
    // a block, equal to it and larger; 1000 takes everything in one call.
    for (size_t size : {0, 1, 15, 16, 17, 100}) {
      const auto plain = Pattern(size);
      const auto encrypted = EncryptWhole(*handler, 12, plain);
      // AES adds the IV and then pads, with a whole extra block when the data already fills its
      // last one: 15 bytes give (0 + 2) * 16 = 32, and 16 bytes give (1 + 2) * 16 = 48.
      EXPECT_EQ(encrypted.size(), c.cipher == kCipherAES ? (size / 16 + 2) * 16 : size);
      if (c.cipher != kCipherNone && size > 0) {
        EXPECT_NE(encrypted, plain);
      }
      EXPECT_EQ(DecryptWhole(*handler, 12, encrypted), plain);
      for (size_t chunk : {1, 7, 16, 33, 1000}) {
        SCOPED_TRACE(testing::Message() << "cipher " << c.cipher << "/" << c.keyLength << " eff "
                                        << c.eff << " size " << size << " chunk " << chunk);
        // Each streamed direction is paired with the whole-buffer call for the opposite one, so
        // the two routes must agree on the format and not merely undo themselves.
        EXPECT_EQ(Stream(*handler, false, 12, encrypted, chunk), plain);
        EXPECT_EQ(DecryptWhole(*handler, 12, Stream(*handler, true, 12, plain, chunk)), plain);
      }
    }
  }
}

// Per-object keys: another object number or generation gives other cipher text; the
// embedded-file variant and 256-bit AES use the file key whatever the object.
TEST(SecurityCryptoHandler, ObjectKeys) {
  const auto plain = Pattern(40);
  auto rc4 = Handler(kCipherRC4, 16);
  std::vector<uint8_t> a(plain.size()), b(plain.size()), c(plain.size());
  uint64_t size = plain.size();
  ASSERT_TRUE(rc4->CryptWhole(true, 5, 0, plain.data(), size, a.data(), size));
  ASSERT_TRUE(rc4->CryptWhole(true, 6, 0, plain.data(), size, b.data(), size));
  ASSERT_TRUE(rc4->CryptWhole(true, 5, 1, plain.data(), size, c.data(), size));
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  // Object 5 generation 0: MD5(key, 05 00 00 00 00), first 16 + 5 capped at 16 bytes.
  std::vector<uint8_t> md5Input = FromHex(kKey);
  md5Input.resize(16);
  // The object number takes three bytes and the generation two, low byte first, so object 5
  // generation 0 adds 05 00 00 and 00 00.
  md5Input.insert(md5Input.end(), {5, 0, 0, 0, 0});
  std::vector<uint8_t> objectKey(16);
  ASSERT_TRUE(CPDF_Digest::Compute(CPDF_HashKind::kMd5, md5Input, objectKey));
  std::vector<uint8_t> expected = plain;
  ASSERT_TRUE(CPDF_Rc4::Transform(objectKey, expected));
  EXPECT_EQ(a, expected);

  for (auto& handler : {Handler(kCipherAES, 32), Handler(kCipherAES, 16, true)}) {
    const auto encrypted = EncryptWhole(*handler, 5, plain);
    // The data was encrypted as object 5 and is decrypted as object 99, which works only if the
    // object number stays out of the key.
    EXPECT_EQ(DecryptWhole(*handler, 99, encrypted), plain);
    std::vector<uint8_t> direct(encrypted.size() - 16);
    const auto key = FromHex(kKey);
    // Plain AES under the file key itself, with the first 16 bytes as the IV, confirms which key
    // was used without going through the handler again.
    ASSERT_TRUE(CPDF_AesCbc::Transform(false, {key.data(), static_cast<size_t>(handler->KeyLength())},
                                       {encrypted.data(), 16},
                                       {encrypted.data() + 16, encrypted.size() - 16}, direct));
    // The bare transform leaves the padding in place, and its last byte tells its length: 40 plain
    // bytes fill 48 with a padding of 8, and 48 - 8 = 40.
    direct.resize(direct.size() - direct.back());
    EXPECT_EQ(direct, plain);
  }
}

// AES input that is too short or ends in a broken block: nothing is read past the data, a
// trailing partial block is dropped and a padding value above 16 is kept as data.
TEST(SecurityCryptoHandler, AesMalformedInput) {
  auto handler = Handler(kCipherAES, 16);
  const auto plain = Pattern(20);
  const auto encrypted = EncryptWhole(*handler, 3, plain);  // IV + 2 blocks

  struct Case {
    const char* name;
    size_t keep;  // leading bytes of the cipher text
    size_t expected;  // plain bytes decrypted
  };
  const Case cases[] = {
      {"empty", 0, 0},
      {"shorter than the IV", 15, 0},
      {"IV only", 16, 0},
      {"IV and a partial block", 16 + 5, 0},
      {"one block and a partial one", 16 + 16 + 5, 16},  // its last plain byte is 0x6C
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> cut(encrypted.begin(),
                                   encrypted.begin() + static_cast<std::ptrdiff_t>(c.keep));
    const std::vector<uint8_t> want(plain.begin(),
                                    plain.begin() + static_cast<std::ptrdiff_t>(c.expected));
    EXPECT_EQ(DecryptWhole(*handler, 3, cut), want);
    // Chunks of 1 and 5 split the IV as well, so the stream has to gather all of it before it can
    // decrypt. 64 takes even the longest cut, 37 bytes, in one call.
    for (size_t chunk : {1, 5, 64})
      EXPECT_EQ(Stream(*handler, false, 3, cut, chunk), want);
  }
  EXPECT_EQ(handler->DecryptedSize(10), 0u);
  // The size is an upper bound that leaves out only the IV: 48 - 16 = 32, although the 48 bytes
  // made above hold just 20 plain ones.
  EXPECT_EQ(handler->DecryptedSize(48), 32u);

  // A final block whose last byte is 0x20 (no valid padding) stays whole; one ending in 0 too.
  for (uint8_t last : {0x20, 0x00}) {
    std::vector<uint8_t> block = Pattern(16);
    block[15] = last;
    const std::vector<uint8_t> iv(16, 0x11);
    // The object key of object 3 for AES: MD5(key, 03 00 00 00 00, "sAlT").
    std::vector<uint8_t> md5Input = FromHex(kKey);
    md5Input.resize(16);
    md5Input.insert(md5Input.end(), {3, 0, 0, 0, 0, 's', 'A', 'l', 'T'});
    std::vector<uint8_t> objectKey(16);
    ASSERT_TRUE(CPDF_Digest::Compute(CPDF_HashKind::kMd5, md5Input, objectKey));
    std::vector<uint8_t> data = iv;
    data.resize(32);
    // The block is encrypted without any padding added, so `last` really is the final plain byte
    // the handler meets.
    ASSERT_TRUE(CPDF_AesCbc::Transform(true, objectKey, iv, block, {data.data() + 16, 16}));
    EXPECT_EQ(DecryptWhole(*handler, 3, data), block);
    EXPECT_EQ(Stream(*handler, false, 3, data, 7), block);
  }
}

// In-place use: RC4 transforms in place; AES decrypts correctly although its output is
// shifted against the input.
TEST(SecurityCryptoHandler, InPlaceBuffers) {
  const auto plain = Pattern(50);
  for (auto& handler : {Handler(kCipherRC4, 16), Handler(kCipherAES, 16)}) {
    std::vector<uint8_t> data = EncryptWhole(*handler, 8, plain);
    uint64_t size = data.size();
    // Each AES output block lands on the cipher block before its own, or on the IV for the first
    // one. CBC has finished with that block by then, and the ones still to be read stay intact.
    ASSERT_TRUE(handler->CryptWhole(false, 8, 0, data.data(), data.size(), data.data(), size));
    data.resize(size);
    EXPECT_EQ(data, plain);
  }
}

TEST(SecurityCryptoHandler, InitChecksKeys) {
  const auto key = FromHex(kKey);
  CPDF_StandardCryptoHandler handler;
  // 33 is more than the 32 bytes `key` holds, so the length has to be refused without reading that
  // far.
  EXPECT_FALSE(handler.InitWithKey(kCipherRC4, key.data(), 33));
  EXPECT_FALSE(handler.InitWithKey(kCipherRC4, key.data(), -1));
  EXPECT_FALSE(handler.InitWithKey(3, key.data(), 16));
  EXPECT_FALSE(handler.InitWithKey(kCipherRC4, nullptr, 16));
  EXPECT_FALSE(handler.Init(nullptr, nullptr));

  // The embedded-file variant has no object key: AES needs a 128- or 256-bit file key.
  CPDF_EFFStandardCryptoHandler eff("EmbeddedCF");
  ASSERT_TRUE(eff.InitWithKey(kCipherAES, key.data(), 20));
  // The 20-byte key passes InitWithKey; the failure shows only on use, as a null context here and
  // as false from Encrypt below.
  EXPECT_EQ(eff.CryptBegin(1, 0, false), nullptr);
  const auto plain = Pattern(4);
  uint64_t size = 64;
  std::vector<uint8_t> out(size);
  EXPECT_FALSE(eff.Encrypt(1, 0, View(plain), out.data(), size));

  // A too small output buffer is refused.
  auto aes = Handler(kCipherAES, 16);
  // Four plain bytes need 32: the IV and one padded block. `out` itself holds 64, so it is the
  // stated size that gets the call refused.
  size = 16;
  EXPECT_FALSE(aes->Encrypt(1, 0, View(plain), out.data(), size));
}

TEST(SecurityCryptoHandler, CloneKeepsCipherKeyAndFilter) {
  const auto plain = Pattern(33);
  for (auto& original : {Handler(kCipherAES, 16), Handler(kCipherRC4, 5, true)}) {
    std::unique_ptr<CPDF_StandardCryptoHandler> copy = original->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Cipher(), original->Cipher());
    EXPECT_EQ(copy->KeyLength(), original->KeyLength());
    EXPECT_EQ(DecryptWhole(*copy, 4, EncryptWhole(*original, 4, plain)), plain);
  }
  auto eff = Handler(kCipherRC4, 5, true);
  auto copy = eff->Clone();
  // The cast is valid only because Clone, called through the base class, makes an object of the
  // same derived class.
  EXPECT_EQ(static_cast<CPDF_EFFStandardCryptoHandler*>(copy.get())->FilterName(), "EmbeddedCF");
}
