/*
 * Checks digests, RC4, AES-CBC and random bytes against fixed answers and against calls that must
 * be refused. Inputs and expected values are hex text, converted by FromHex and ToHex, so a
 * mismatch prints readably. Answers are first taken in one step and then again by another route:
 * split updates, chunked keystream, or decryption back to the plain text. The tests share no
 * state, and the stateful ciphers must accept a key before they process data.
 */
#include <gtest/gtest.h>

#include <array>

#include "pdf/parser/security/crypto_primitives.h"
#include "tests/pdf/parser/security/security_test_support.h"

using security_test::Bytes;
using security_test::FromHex;
using security_test::ToHex;

TEST(SecurityPrimitives, DigestsOfAbc) {
  struct Case {
    CPDF_HashKind kind;
    const char* digest;
  };
  const Case cases[] = {
      {CPDF_HashKind::kMd5, "900150983cd24fb0d6963f7d28e17f72"},
      {CPDF_HashKind::kSha1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {CPDF_HashKind::kSha256,
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {CPDF_HashKind::kSha384,
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134"
       "c825a7"},
      {CPDF_HashKind::kSha512,
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3"
       "feebbd454d4423643ce80e2a9ac94fa54ca49f"},
  };
  const auto abc = Bytes("abc");
  for (const Case& c : cases) {
    // Sized for SHA-512, the longest digest here. The zero fill matters because the split result
    // is later compared over all 64 bytes, including the tail that a 16-byte MD5 does not reach.
    std::array<uint8_t, 64> out{};
    ASSERT_TRUE(CPDF_Digest::Compute(c.kind, abc, out));
    EXPECT_EQ(ToHex(out.data(), CPDF_Digest::SizeOf(c.kind)), c.digest);

    // Incremental updates give the same digest; a too small output is refused.
    CPDF_Digest digest(c.kind);
    // Feeds "a" and then "bc", so the digest has to carry a partial block between calls.
    digest.Update(CPDF_ByteSpan(abc).first(1));
    digest.Update(CPDF_ByteSpan(abc).subspan(1));
    std::array<uint8_t, 64> split{};
    ASSERT_TRUE(digest.Finish(split));
    EXPECT_EQ(split, out);
    // One byte less than the digest needs, for example 15 for MD5, must fail rather than truncate.
    EXPECT_FALSE(CPDF_Digest::Compute(c.kind, abc, {out.data(), CPDF_Digest::SizeOf(c.kind) - 1}));
  }
}

// RC4 keystream for key 0102030405: the published test vector, through both backends, in one
// go and across chunk boundaries.
TEST(SecurityPrimitives, Rc4KeystreamBothBackends) {
  const auto key = FromHex("0102030405");
  for (auto backend : {CPDF_Rc4::Backend::kAuto, CPDF_Rc4::Backend::kLowLevel}) {
    CPDF_Rc4 rc4(backend);
    ASSERT_TRUE(rc4.SetKey(key));
    // RC4 XORs its keystream into the input, so zero input yields the keystream itself.
    std::array<uint8_t, 16> stream{};
    ASSERT_TRUE(rc4.Process(stream.data(), 5, stream.data()));
    // Continues at keystream byte 5. A cipher that restarted per call would repeat b2396305f0
    // here.
    ASSERT_TRUE(rc4.Process(stream.data() + 5, 11, stream.data() + 5));
    EXPECT_EQ(ToHex(stream), "b2396305f03dc027ccc3524a0a1118a8");
  }
}

TEST(SecurityPrimitives, Rc4RefusesEmptyAndOversizedKeys) {
  CPDF_Rc4 rc4;
  EXPECT_FALSE(rc4.SetKey({}));
  // One byte more than the 256 that RC4 can take as a key.
  std::array<uint8_t, 257> big{};
  EXPECT_FALSE(rc4.SetKey(big));
  uint8_t byte = 0;
  EXPECT_FALSE(rc4.Process(&byte, 1, &byte));  // no key set
}

// AES-CBC test vectors (first block of the published CBC examples) and a round trip.
TEST(SecurityPrimitives, AesCbcKnownAnswers) {
  const auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const auto plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
  struct Case {
    const char* key;
    const char* cipher;
  };
  const Case cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd6"},
  };
  for (const Case& c : cases) {
    const auto key = FromHex(c.key);
    std::array<uint8_t, 16> out{};
    ASSERT_TRUE(CPDF_AesCbc::Transform(true, key, iv, plain, out));
    EXPECT_EQ(ToHex(out), c.cipher);
    // Decrypts in place, so input and output may be the same buffer.
    ASSERT_TRUE(CPDF_AesCbc::Transform(false, key, iv, out, out));
    EXPECT_EQ(ToHex(out), ToHex(plain));
  }
}

TEST(SecurityPrimitives, AesCbcRejectsBadShapes) {
  const std::array<uint8_t, 16> iv{};
  const std::array<uint8_t, 24> key24{};
  CPDF_AesCbc aes;
  EXPECT_FALSE(aes.Init(true, key24, iv));  // only 128- and 256-bit keys
  const std::array<uint8_t, 16> key16{};
  EXPECT_FALSE(aes.Init(true, key16, {iv.data(), 8}));
  ASSERT_TRUE(aes.Init(true, key16, iv));
  std::array<uint8_t, 17> data{};
  // The Init just above succeeded, so 17 bytes, one block and one byte, are refused for their size
  // alone.
  EXPECT_FALSE(aes.Process(data.data(), data.size(), data.data()));  // not whole blocks
}

TEST(SecurityPrimitives, RandomBytesDiffer) {
  std::array<uint8_t, 32> a{};
  std::array<uint8_t, 32> b{};
  ASSERT_TRUE(CPDF_FillRandom(a));
  ASSERT_TRUE(CPDF_FillRandom(b));
  // Two equal 32-byte results by chance are so improbable that equality means the buffers were not
  // filled randomly.
  EXPECT_NE(a, b);
}
