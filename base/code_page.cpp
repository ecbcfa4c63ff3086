#include "base/code_page.h"

#include <iconv.h>
#include <langinfo.h>

#include <bit>
#include <cerrno>
#include <optional>

#include "base/grow_buf.h"

namespace {

constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE"
                                                                          : "UTF-16BE";

constexpr const char* kCharsets932[] = {"CP932", "SHIFT_JIS", nullptr};
constexpr const char* kCharsets936[] = {"GBK", "CP936", nullptr};
constexpr const char* kCharsets949[] = {"CP949", "EUC-KR", nullptr};
constexpr const char* kCharsets950[] = {"BIG5", "CP950", nullptr};

constexpr char kByteReplacement[] = "?";
constexpr char16_t kUnitReplacement = 0xFFFD;

// Owns one iconv descriptor.
class CIconv {
 public:
  CIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~CIconv() {
    if (IsOpen()) iconv_close(cd_);
  }
  CIconv(const CIconv&) = delete;
  CIconv& operator=(const CIconv&) = delete;

  bool IsOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`, replacing what cannot be converted by `replacement` and skipping
  // `inStep` input bytes; false when memory runs out.
  bool Convert(const char* in, size_t inSize, size_t inStep, const char* replacement,
               size_t replacementSize, CQZ_GrowBuf& out) {
    char* inPtr = const_cast<char*>(in);
    size_t inLeft = inSize;
    char chunk[1024];
    while (inLeft > 0) {
      char* outPtr = chunk;
      size_t outLeft = sizeof(chunk);
      const size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      const int error = errno;
      if (!out.AppendBytes(chunk, sizeof(chunk) - outLeft)) return false;
      if (result != static_cast<size_t>(-1)) continue;
      if (error == E2BIG) continue;
      // An invalid or incomplete sequence: mark it and go on after it.
      if (!out.AppendBytes(replacement, replacementSize)) return false;
      const size_t skip = inLeft < inStep ? inLeft : inStep;
      inPtr += skip;
      inLeft -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = chunk;
    size_t outLeft = sizeof(chunk);
    iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
    return out.AppendBytes(chunk, sizeof(chunk) - outLeft);
  }

 private:
  iconv_t cd_;
};

const char* LocaleCharset() {
  const char* charset = nl_langinfo(CODESET);
  return charset && *charset ? charset : "ASCII";
}

}  // namespace

const CQZ_CodePage& CQZ_CodePage::GetDefault() {
  static const CQZ_CodePage defaultPage(0, nullptr);
  return defaultPage;
}

const CQZ_CodePage* CQZ_CodePage::Get(uint32_t codePage) {
  static const CQZ_CodePage page932(932, kCharsets932);
  static const CQZ_CodePage page936(936, kCharsets936);
  static const CQZ_CodePage page949(949, kCharsets949);
  static const CQZ_CodePage page950(950, kCharsets950);
  switch (codePage) {
    case 932: return &page932;
    case 936: return &page936;
    case 949: return &page949;
    case 950: return &page950;
    default: return nullptr;
  }
}

namespace {

// Opens the first charset of the list that iconv knows, in the given direction.
bool OpenConverter(const char* const* charsets, bool toWide, std::optional<CIconv>& converter) {
  if (!charsets) {
    const char* charset = LocaleCharset();
    converter.emplace(toWide ? kUtf16 : charset, toWide ? charset : kUtf16);
    return converter->IsOpen();
  }
  for (const char* const* name = charsets; *name; ++name) {
    converter.emplace(toWide ? kUtf16 : *name, toWide ? *name : kUtf16);
    if (converter->IsOpen()) return true;
  }
  return false;
}

}  // namespace

CQZ_ByteStr CQZ_CodePage::FromWide(CQZ_WideView text) const {
  if (text.IsEmpty()) return CQZ_ByteStr();
  std::optional<CIconv> converter;
  if (!OpenConverter(charsets_, false, converter)) return CQZ_ByteStr();
  CQZ_GrowBuf out;
  if (!converter->Convert(reinterpret_cast<const char*>(text.Data()),
                          static_cast<size_t>(text.GetLength()) * sizeof(char16_t),
                          sizeof(char16_t), kByteReplacement, 1, out)) {
    return CQZ_ByteStr();
  }
  return out.ToByteStr();
}

CQZ_WideStr CQZ_CodePage::ToWide(CQZ_ByteView bytes) const {
  if (bytes.IsEmpty()) return CQZ_WideStr();
  std::optional<CIconv> converter;
  if (!OpenConverter(charsets_, true, converter)) return CQZ_WideStr();
  CQZ_GrowBuf out;
  if (!converter->Convert(bytes.Data(), static_cast<size_t>(bytes.GetLength()), 1,
                          reinterpret_cast<const char*>(&kUnitReplacement),
                          sizeof(kUnitReplacement), out)) {
    return CQZ_WideStr();
  }
  return out.ToWideStr();
}
