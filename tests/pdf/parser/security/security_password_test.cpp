// Password algorithms against files written by another PDF writer (the entries and the file
// keys it reports are recorded here) and round trips through the creation side.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "pdf/parser/security/standard_password_aes.h"
#include "pdf/parser/security/standard_password_rc4.h"
#include "tests/pdf/parser/security/security_test_support.h"

using security_test::Bytes;
using security_test::FromHex;
using security_test::ToHex;

namespace {

// The first file identifier is hashed into the file keys of revisions 2 to 4, so the keys recorded
// below come out only with this one.
constexpr char kFirstId[] = "66d36a30a97e0f16f39955c6221e0c2a";

// One recorded set of encryption entries with its passwords and the file key they must lead to.
// The entries are 32 bytes in hex, and `fileKey` has two digits for each byte of `keyLength`, so a
// 5-byte key has ten.
struct Rc4File {
  const char* name;
  int revision;
  size_t keyLength;
  const char* ownerEntry;
  const char* userEntry;
  // Part of the key derivation, so a changed value gives another file key and the passwords no
  // longer match.
  int32_t permissions;
  // Counts in the key from revision 4 on: the two R4 rows share O, the permissions and the
  // passwords, and differ in this flag and therefore in U and the file key.
  bool encryptMetadata;
  const char* userPassword;
  const char* ownerPassword;
  const char* fileKey;
};

// qpdf-tests: enc-R2,V1,O=master; enc-R2,V1,U=view,O=master; enc-R3,V2,U=view,O=master;
// V4-aes; V4-aes-clearmeta; and a revision 3 file whose user password is "o" 0xA0 "p".
const Rc4File kRc4Files[] = {
    {"R2 empty user", 2, 5, "09d1dcbeee8e06c9097eb769a96fedb71891fd7a9b2fc605690557da6d132a24",
     "5fe5d8dcbb0987a8e00ac0440c55540891f1dd59d88e5b6e5e0a7954217a8f78", -64, true, "", "master",
     "d8a7a86122"},
    {"R2 view/master", 2, 5, "5707f7978844c2d6230b737e3295a2e9c945fcc46569f8339661c0a4264ceaa0",
     "a8fc291a1fb00f10fd255b84e39e5b0cc840d80973c478570af871f5a552bcfa", -64, true, "view",
     "master", "14dc26c47f"},
    {"R3 view/master", 3, 16, "1d1ff7011663408661b4e24dcc3db7f376f0fb37e02315869a2bc769442d356a",
     "b1b69d3ca429a6fa7a6f27d64de7cd5391f1dd59d88e5b6e5e0a7954217a8f78", -3104, true, "view",
     "master", "6ed8aa237fd871aaafd96f3405d0cdd3"},
    {"R4 AESV2", 4, 16, "36451bd39d753b7c1d10922c28e6665aa4f3353fb0348b536893e3b1db5c579b",
     "32c27288b9ec6a4fab94e6188828595c0122456a91bae5134273a6db134c87c4", -4, true, "", "",
     "474258b004f2ce0017adeb6e79574357"},
    {"R4 clear metadata", 4, 16, "36451bd39d753b7c1d10922c28e6665aa4f3353fb0348b536893e3b1db5c579b",
     "e4d8eb0d7c43579866926fec0eab59020122456a91bae5134273a6db134c87c4", -4, false, "", "",
     "25976fb9fc748e3218ad6d5b7e42ac50"},
    {"R3 0xA0 user", 3, 16, "117096051f081398dcb19f7d256bd6bd2e1bd702c69e6511feb6cb17b2d031eb",
     "c8376a9002f0cc57b53b685d52191e510122456a91bae5134273a6db134c87c4", -4, true, "o\xA0p",
     "owner", "603b9d7c98833f19c6bcfd39a4b26844"},
};

// Decodes one row into the parameters that the RC4 functions share. The decoded vectors are kept
// beside `params`, so they live as long as it does. U is not among the parameters and is passed
// separately as `user`.
struct Rc4Fixture {
  explicit Rc4Fixture(const Rc4File& file)
      : owner(FromHex(file.ownerEntry)), user(FromHex(file.userEntry)), id(FromHex(kFirstId)) {
    params.revision = file.revision;
    params.keyLength = file.keyLength;
    params.ownerEntry = owner;
    params.permissions = file.permissions;
    params.firstId = id;
    params.encryptMetadata = file.encryptMetadata;
  }
  std::vector<uint8_t> owner;
  std::vector<uint8_t> user;
  std::vector<uint8_t> id;
  CPDF_Rc4PasswordParams params;
};

}  // namespace

TEST(SecurityPassword, Rc4RevisionsMatchPeerKeys) {
  for (const Rc4File& file : kRc4Files) {
    SCOPED_TRACE(file.name);
    Rc4Fixture f(file);
    // `key` has room for 16 bytes, but only the effective length is compared, which is 5 for the
    // revision 2 rows.
    const size_t keyLength = Rc4EffectiveKeyLength(f.params);
    std::array<uint8_t, 16> key{};

    ASSERT_TRUE(CheckRc4UserPassword(f.params, f.user, Bytes(file.userPassword), key));
    EXPECT_EQ(ToHex(key.data(), keyLength), file.fileKey);

    // Cleared so that the owner check has to deliver the key itself and cannot pass on what the
    // user check left behind.
    key.fill(0);
    // The owner password decrypts O to the user password, which is then tested against U. That is
    // why U is needed here too, and why both passwords must end in the same file key.
    ASSERT_TRUE(CheckRc4OwnerPassword(f.params, f.user, Bytes(file.ownerPassword), key));
    EXPECT_EQ(ToHex(key.data(), keyLength), file.fileKey);

    EXPECT_FALSE(CheckRc4UserPassword(f.params, f.user, Bytes("wrong"), key));
    EXPECT_FALSE(CheckRc4OwnerPassword(f.params, f.user, Bytes("wrong"), key));
  }
}

// The creation side reproduces the peer's entries: O is fully determined by the passwords, and
// the first 16 bytes of U by the file key (the other 16 are free padding).
TEST(SecurityPassword, Rc4CreationReproducesPeerEntries) {
  for (const Rc4File& file : kRc4Files) {
    SCOPED_TRACE(file.name);
    Rc4Fixture f(file);
    CPDF_PasswordEntry ownerEntry{};
    // The owner password comes first, as the source of the key, and the user password second, as
    // the text that is encrypted into O.
    ASSERT_TRUE(ComputeRc4OwnerEntry(f.params, Bytes(file.ownerPassword),
                                     Bytes(file.userPassword), ownerEntry));
    EXPECT_EQ(ToHex(ownerEntry), file.ownerEntry);

    const auto key = FromHex(file.fileKey);
    CPDF_PasswordEntry userEntry{};
    // The recorded file key goes in directly, so U is tested here apart from the key derivation.
    ASSERT_TRUE(ComputeRc4UserEntry(f.params, key, userEntry));
    // In revision 2 all 32 bytes of U depend on the key. The recorded string is cut to 2 *
    // compared characters because each byte takes two hex digits.
    const size_t compared = file.revision == 2 ? 32 : 16;
    EXPECT_EQ(ToHex(userEntry.data(), compared), std::string(file.userEntry, 2 * compared));
  }
}

TEST(SecurityPassword, Rc4RoundTripWithNewIdentifier) {
  const auto newId = FromHex("00112233445566778899aabbccddeeff");
  for (int revision : {2, 3, 4}) {
    SCOPED_TRACE(revision);
    CPDF_PasswordEntry ownerEntry{};
    CPDF_Rc4PasswordParams params;
    params.revision = revision;
    params.keyLength = revision == 2 ? 5 : 16;
    params.permissions = -3904;
    params.firstId = newId;
    // An empty owner password encrypts O with the user password.
    ASSERT_TRUE(ComputeRc4OwnerEntry(params, {}, Bytes("secret"), ownerEntry));
    // The order is fixed: O is hashed into the file key, and the file key encrypts U. Computing
    // the key before O is filled in would give entries that no later check could match.
    params.ownerEntry = ownerEntry;

    std::array<uint8_t, 16> key{};
    ASSERT_TRUE(ComputeRc4FileKey(params, Bytes("secret"), false, key));
    CPDF_PasswordEntry userEntry{};
    // Only the first `keyLength` bytes go in, since revision 2 uses 5 of the 16 in the array.
    ASSERT_TRUE(ComputeRc4UserEntry(params, {key.data(), params.keyLength}, userEntry));

    std::array<uint8_t, 16> checked{};
    ASSERT_TRUE(CheckRc4UserPassword(params, userEntry, Bytes("secret"), checked));
    EXPECT_EQ(checked, key);
    // The user password passes as the owner password too, because O was made from it in place of
    // the empty one.
    ASSERT_TRUE(CheckRc4OwnerPassword(params, userEntry, Bytes("secret"), checked));
    EXPECT_EQ(checked, key);
    // Passwords are compared as bytes, so a capital letter is enough to fail.
    EXPECT_FALSE(CheckRc4UserPassword(params, userEntry, Bytes("Secret"), checked));
  }
}

// A 32-byte user password whose last byte equals the last padding byte is recovered whole by
// the owner check (no trailing byte is trimmed as padding).
TEST(SecurityPassword, Rc4OwnerCheckKeepsFullLengthUserPassword) {
  std::string user(31, 'u');
  // With this byte the password is exactly 32 long, so nothing is padded when it is encrypted into
  // O. If the owner check trimmed it as padding, the 31 letters left would be filled up again with
  // the first padding byte instead of the last, and the file key would differ.
  user += static_cast<char>(kPasswordPadding[31]);
  const auto id = FromHex(kFirstId);
  CPDF_Rc4PasswordParams params;
  params.revision = 3;
  params.keyLength = 16;
  params.firstId = id;
  CPDF_PasswordEntry ownerEntry{};
  ASSERT_TRUE(ComputeRc4OwnerEntry(params, Bytes("boss"), Bytes(user), ownerEntry));
  params.ownerEntry = ownerEntry;
  std::array<uint8_t, 16> key{};
  ASSERT_TRUE(ComputeRc4FileKey(params, Bytes(user), false, key));
  CPDF_PasswordEntry userEntry{};
  ASSERT_TRUE(ComputeRc4UserEntry(params, key, userEntry));

  std::array<uint8_t, 16> checked{};
  // The owner password is the only one given here, so the full 32 bytes can come only from
  // decrypting O.
  ASSERT_TRUE(CheckRc4OwnerPassword(params, userEntry, Bytes("boss"), checked));
  EXPECT_EQ(checked, key);
}

TEST(SecurityPassword, Rc4ShortEntriesAndKeysFail) {
  Rc4Fixture f(kRc4Files[1]);
  std::array<uint8_t, 16> key{};
  // "view" is the right password for this row, so only the shortened U can make the check fail.
  EXPECT_FALSE(CheckRc4UserPassword(f.params, CPDF_ByteSpan(f.user).first(15), Bytes("view"), key));
  // A key length of 0 leaves RC4 without a key: the check fails instead of reading past it.
  f.params.keyLength = 0;
  EXPECT_FALSE(CheckRc4UserPassword(f.params, f.user, Bytes("view"), key));
}

namespace {

// One recorded set of revision 5 or 6 entries. The 48 bytes of O and U are a 32-byte hash followed
// by two 8-byte salts, one for checking the password and one for making the key that unlocks the
// file key.
struct AesFile {
  const char* name;
  int revision;
  const char* ownerEntry;  // 48 bytes
  const char* userEntry;   // 48 bytes
  // The file key itself, 32 bytes, encrypted under a key made from the owner password; the user
  // counterpart follows.
  const char* ownerKeyEntry;
  const char* userKeyEntry;
  // One encrypted AES block of 16 bytes that repeats the permissions and the metadata flag, so
  // that changes to the plain values can be noticed.
  const char* perms;
  int32_t permissions;
  const char* userPassword;
  const char* ownerPassword;
  const char* fileKey;
};

// qpdf-tests enc-XI-R6,V5,U=view,O=master; a revision 5 file (user5/owner5) and a revision 6
// file whose user password is "o" 0xA0 "p", both written by qpdf.
const AesFile kAesFiles[] = {
    {"R6 view/master", 6,
     "3dec4da2ebc9ce7f36a48ebb50c59692097cc73e60c02dd697ede933130337eb5d1eabe88863dd415f73175c9aa7"
     "77be",
     "2fa09f7750947a91aa85899f3197fd0d88ff8ad743c962030fa4ae61662bcf632bd3a8dad2ea7bd18e696b705ee7"
     "bf5f",
     "dbe23f220ee17fc7079a80fc8df67c450bb5f69d488ca607315e7102a3235aec",
     "03506811fe2544e3bbc945feaa9bba18fb4a96961e1056b20397cc3b6891d6cd",
     "711a56949c0f9f11307e8405063bcfed", -3076, "view", "master",
     "99b8c28eaeebac3fb51195ea44e41c7b9705cc982344ada5851daf808eb7d42f"},
    {"R5 user5/owner5", 5,
     "ccc5b47dcb1e5ade689c918d0413e3a50c429d6ea969b2e23323766eec86404bf8c39671772637f7aad035e7acc6"
     "de0f",
     "a57cde0764d1f0bdab0fa2f3838b79491d2f15f6e7234614de7ba87494c9f84be7d1fd11e22e38fd5806ea830574"
     "5241",
     "ce08f300244fb62f488dce1689a32694b12954e27da090b0824103d37dbb69a5",
     "e081115a2f48348566db6f582e3943e3dd49a6fa927143ece5bc652cb4e21849",
     "efd42fb097835d29e71ad01cf4da340d", -4, "user5", "owner5",
     "7e4a69c86ff7b388323f3f029aa7688c2e7fb3d0763b336400005324d9cd367f"},
    {"R6 0xA0 user", 6,
     "bc710b7041f1d9725fda46c105badeed73b5161c571b1639d0ac0a1a36e5f15ab3586e41dc969d3cd271057c7bbf"
     "c17b",
     "ef393610c8d39b59b5745bbfb121a51ba05cf539e35a4e1a27a7531a324b4acc23c47bf984cf2fa2280f3ad147e7"
     "1e3f",
     "39fec36ae68b90e326465d08f82d44d1ab7f7f69f8df7d11138f37b6ccc33726",
     "51edff28ec29e9180ccb5747aee397e858b572edb33f0ea7eabe6795899aab2f",
     "7bb4669e43b370ae61959b252a018de6", -4, "o\xA0p", "owner",
     "ca1279ecbcde0fa94ba6d3b8c071e921c1f1d51436ea7cdddd94e0fa4a0b13a6"},
};

}  // namespace

TEST(SecurityPassword, AesRevisionsMatchPeerKeys) {
  for (const AesFile& file : kAesFiles) {
    SCOPED_TRACE(file.name);
    auto owner = FromHex(file.ownerEntry);
    auto user = FromHex(file.userEntry);
    // Some writers pad O and U to 127 bytes; only the first 48 count.
    owner.resize(127, 0);
    user.resize(127, 0);
    const auto oe = FromHex(file.ownerKeyEntry);
    const auto ue = FromHex(file.userKeyEntry);
    CPDF_AesFileKey key{};

    // The second argument chooses the password tested, false for the user and true for the owner.
    // The key entry has to go with it: `ue` for the user and `oe` for the owner.
    ASSERT_TRUE(
        CheckAesPassword(file.revision, false, Bytes(file.userPassword), owner, user, ue, key));
    EXPECT_EQ(ToHex(key), file.fileKey);
    EXPECT_TRUE(CheckAesPerms(key, FromHex(file.perms), file.permissions, true, true));

    key.fill(0);
    ASSERT_TRUE(
        CheckAesPassword(file.revision, true, Bytes(file.ownerPassword), owner, user, oe, key));
    EXPECT_EQ(ToHex(key), file.fileKey);

    // The passwords are swapped on purpose: neither check may fall back on the other, or a caller
    // could not tell an owner from a user.
    EXPECT_FALSE(CheckAesPassword(file.revision, false, Bytes(file.ownerPassword), owner, user,
                                  ue, key));
    EXPECT_FALSE(
        CheckAesPassword(file.revision, true, Bytes(file.userPassword), owner, user, oe, key));
  }
}

TEST(SecurityPassword, AesPermsValidation) {
  const AesFile& file = kAesFiles[0];
  const auto keyBytes = FromHex(file.fileKey);
  CPDF_AesFileKey key{};
  std::copy(keyBytes.begin(), keyBytes.end(), key.begin());
  const auto perms = FromHex(file.perms);

  // The fourth argument says whether a Metadata entry is present and the fifth whether metadata is
  // encrypted. Without such an entry the flag is not held against the file, so false passes here
  // although the file says otherwise.
  EXPECT_TRUE(CheckAesPerms(key, perms, file.permissions, false, false));
  EXPECT_FALSE(CheckAesPerms(key, perms, file.permissions + 1, false, true));  // P differs
  // The file says 'T': with a Metadata entry present, clear-text metadata contradicts it.
  EXPECT_FALSE(CheckAesPerms(key, perms, file.permissions, true, false));
  // 15 bytes are less than one AES block, so there is nothing to decrypt.
  EXPECT_FALSE(CheckAesPerms(key, CPDF_ByteSpan(perms).first(15), file.permissions, false, true));
  CPDF_AesFileKey wrong = key;
  wrong[0] ^= 1;  // decrypts to garbage without "adb"
  EXPECT_FALSE(CheckAesPerms(wrong, perms, file.permissions, false, true));
}

TEST(SecurityPassword, AesCreationRoundTrip) {
  for (int revision : {5, 6}) {
    SCOPED_TRACE(revision);
    CPDF_AesFileKey key{};
    ASSERT_TRUE(CPDF_FillRandom(key));
    CPDF_AesPasswordEntry user{};
    CPDF_AesKeyEntry ue{};
    CPDF_AesPasswordEntry owner{};
    CPDF_AesKeyEntry oe{};
    CPDF_PermsEntry perms{};
    ASSERT_TRUE(CreateAesUserEntries(revision, Bytes("user"), key, user, ue));
    // The user entries must exist before this call, because the owner hash covers U as well as the
    // password. A U made anew later would leave the owner password failing.
    ASSERT_TRUE(CreateAesOwnerEntries(revision, Bytes("owner"), key, user, owner, oe));
    ASSERT_TRUE(CreateAesPerms(key, -1852, false, perms));

    CPDF_AesFileKey checked{};
    ASSERT_TRUE(CheckAesPassword(revision, false, Bytes("user"), owner, user, ue, checked));
    EXPECT_EQ(checked, key);
    ASSERT_TRUE(CheckAesPassword(revision, true, Bytes("owner"), owner, user, oe, checked));
    EXPECT_EQ(checked, key);
    // The entry was made with false for encrypted metadata. With a Metadata entry present, only
    // the same value is accepted, and true in the next line fails.
    EXPECT_TRUE(CheckAesPerms(key, perms, -1852, true, false));
    EXPECT_FALSE(CheckAesPerms(key, perms, -1852, true, true));
  }
}

// Passwords longer than 127 bytes are cut to 127 before hashing; a file whose writer hashed
// the whole password (qpdf, user password of 140 'L') still opens with that password.
TEST(SecurityPassword, AesLongPasswords) {
  CPDF_AesFileKey key{};
  CPDF_AesPasswordEntry user{};
  CPDF_AesKeyEntry ue{};
  const std::string longPassword(140, 'L');
  ASSERT_TRUE(CreateAesUserEntries(6, Bytes(longPassword), key, user, ue));
  CPDF_AesFileKey checked{};
  // U is passed in O's place as well: a user check wants 48 bytes there but does not compare them
  // with the password.
  EXPECT_TRUE(CheckAesPassword(6, false, Bytes(longPassword), user, user, ue, checked));
  // 140 and 127 letters are the same password after the cut. 126 letters are one short of it, so
  // they hash differently and fail.
  EXPECT_TRUE(CheckAesPassword(6, false, Bytes(longPassword.substr(0, 127)), user, user, ue,
                               checked));
  EXPECT_FALSE(CheckAesPassword(6, false, Bytes(longPassword.substr(0, 126)), user, user, ue,
                                checked));

  const auto uncutUser = FromHex(
      "be15d187a0e355a003cc8b221a642a96e94ea105b6c79523b6253eb3054ae1fd2bb081ebcf3c8327db1ca383"
      "9622b22a");
  const auto uncutUe =
      FromHex("daa68791646ce6ee4abdc41b86ed32dc852104ebe96657fb552d1dcda4d688ad");
  // This U holds a hash of all 140 bytes, which the password cut to 127 cannot match, so the check
  // has to try the uncut password as well.
  ASSERT_TRUE(
      CheckAesPassword(6, false, Bytes(longPassword), uncutUser, uncutUser, uncutUe, checked));
  EXPECT_EQ(ToHex(checked), "52299eab83e195e27016ec9a0442c06b7b990448fdaacba15187d32ef7bc70fd");
}

TEST(SecurityPassword, AesShortEntriesFail) {
  const AesFile& file = kAesFiles[1];
  const auto owner = FromHex(file.ownerEntry);
  const auto user = FromHex(file.userEntry);
  const auto ue = FromHex(file.userKeyEntry);
  CPDF_AesFileKey key{};
  // The password is right in all three calls, so each failure comes from the one entry that is a
  // byte short.
  EXPECT_FALSE(CheckAesPassword(5, false, Bytes("user5"), owner, CPDF_ByteSpan(user).first(47),
                                ue, key));
  // O is measured even when the user password is checked.
  EXPECT_FALSE(CheckAesPassword(5, false, Bytes("user5"), CPDF_ByteSpan(owner).first(47), user,
                                ue, key));
  // 31 bytes are no whole number of AES blocks, so the file key cannot be decrypted from them.
  EXPECT_FALSE(
      CheckAesPassword(5, false, Bytes("user5"), owner, user, CPDF_ByteSpan(ue).first(31), key));
}
