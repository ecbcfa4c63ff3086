// Helpers shared by the security tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_string.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/parser/security/security_handler.h"

namespace security_test {

// Turns pairs of hex digits into bytes, high digit first, so "4a0F" gives 0x4A 0x0F. An odd last
// digit is dropped, because the loop needs a full pair.
inline std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> bytes;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    // Whatever is not 0-9 or a-f is taken as an upper-case digit without a check, so the input
    // must be plain hex without spaces.
    return c - 'A' + 10;
  };
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  return bytes;
}

inline std::string ToHex(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < size; ++i) {
    hex += kDigits[data[i] >> 4];
    hex += kDigits[data[i] & 15];
  }
  return hex;
}

// Accepts a container with data() and size() whose elements are one byte wide, since size() is
// passed on as a byte count.
template <typename Bytes>
std::string ToHex(const Bytes& bytes) {
  return ToHex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

inline std::vector<uint8_t> Bytes(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The view borrows the vector's storage, so the vector must outlive it.
inline CQZ_ByteView View(const std::vector<uint8_t>& bytes) {
  return CQZ_ByteView(bytes.data(), static_cast<int>(bytes.size()));
}

inline void PutHex(CPDF_DictObj* dict, const char* key, std::string_view hex) {
  // The temporary vector from FromHex lives until the end of this statement, so the view stays
  // valid through both New and Put.
  dict->Put(key, CPDF_StringObj::New(View(FromHex(hex)), true));
}

// The parser as a security handler sees it.
class FakeSecurityParser : public IPDF_SecurityParser {
 public:
  explicit FakeSecurityParser(CQZ_ByteView password = {}, std::string_view firstIdHex = {})
      : password_(password), ids_(CPDF_ArrayObj::New()) {
    // Without an identifier the array exists but is empty. With one, the same bytes are pushed
    // twice, which gives the two-element form of a file identifier.
    if (!firstIdHex.empty()) {
      ids_->Push(CPDF_StringObj::New(View(FromHex(firstIdHex)), true));
      ids_->Push(CPDF_StringObj::New(View(FromHex(firstIdHex)), true));
    }
  }

  void SetPassword(CQZ_ByteView password) { password_ = CQZ_ByteStr(password); }
  void SetCatalogHasMetadata(bool has) { metadata_ = has; }
  void AddRecipient(CQZ_ByteView recipient) { recipients_.emplace_back(recipient); }

  // Returns a reference to the member, so a later SetPassword shows through a reference obtained
  // earlier.
  const CQZ_ByteStr& Password() const override { return password_; }
  // The array stays owned by ids_; callers get a bare pointer that is valid as long as this
  // object.
  CPDF_ArrayObj* IDArray() override { return ids_.get(); }
  bool CatalogHasMetadata() override { return metadata_; }
  std::span<const CQZ_ByteStr> Recipients() const override { return recipients_; }

 private:
  CQZ_ByteStr password_;
  CPDF_Owned<CPDF_ArrayObj> ids_;
  bool metadata_ = false;
  std::vector<CQZ_ByteStr> recipients_;
};

}  // namespace security_test
