// Prints what the engine reads from one PDF file: the open result, the page objects and, for
// every object number, the object's kind and the SHA-256 and size of each stream's stored
// (decrypted) and decoded bytes. Used by the peer comparison and the robustness run; loading
// everything also exercises every reader path on hostile files.
//
//   pdf_inspect [--json] [--password=PW] FILE
//
// Exit status: 0 when the file opened, 1 when it was refused, 2 for a usage error.
#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/byte_string.h"
#include "base/hex_digit.h"
#include "base/utf8.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/stream_reader.h"
#include "pdf/parser/parser.h"

namespace {

std::string Sha256Hex(const uint8_t* data, size_t size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  static const uint8_t kNothing = 0;
  if (!EVP_Digest(data ? data : &kNothing, size, digest, &length, EVP_sha256(), nullptr))
    return "error";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += kQZ_LowerHexDigits[digest[i] >> 4];
    text += kQZ_LowerHexDigits[digest[i] & 15];
  }
  return text;
}

// `"raw":"<sha-256>","raw_size":<bytes>` (or the decoded form): the size lets the peer
// comparison check a prefix of the peer's bytes.
std::string StreamDigest(const CPDF_StreamObj* stream, bool raw) {
  const std::string name = raw ? "raw" : "decoded";
  CPDF_StreamReader reader;
  if (!reader.ReadAll(stream, raw)) return "\"" + name + "\":\"unreadable\"";
  return "\"" + name + "\":\"" + Sha256Hex(reader.Data(), reader.Size()) + "\",\"" + name +
         "_size\":" + std::to_string(reader.Size());
}

int Usage() {
  std::fputs("usage: pdf_inspect [--json] [--password=PW] FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  std::string password;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--json") continue;  // JSON is the only output form
    if (arg.starts_with("--password=")) {
      password = arg.substr(11);
    } else if (arg.starts_with("--") || !path.empty()) {
      return Usage();
    } else {
      path = arg;
    }
  }
  if (path.empty()) return Usage();

  CPDF_Parser parser;
  parser.SetPassword(CQZ_ByteView(password.data(), static_cast<int>(password.size())));
  const int result = parser.LoadFromPath(QZ_NativeToWide(path));
  std::printf("{\"open\":%d", result);
  if (result != CPDF_Parser::kSuccess) {
    std::printf(",\"pages\":[],\"objects\":{}}\n");
    parser.Close(false);
    return 1;
  }

  CPDF_Doc* doc = parser.Document();
  std::printf(",\"pages\":[");
  const int pages = doc->PageCount();
  for (int i = 0; i < pages; ++i) {
    const CPDF_DictObj* page = doc->PageAt(i);
    std::printf("%s%u", i ? "," : "", page ? page->ObjNum() : 0u);
  }
  std::printf("],\"objects\":{");
  CPDF_ObjTable& table = doc->Table();
  const uint32_t last = table.LastObjNum();
  bool first = true;
  for (uint32_t objnum = 1; objnum <= last; ++objnum) {
    const CPDF_Obj* obj = table.ObjectAt(objnum);
    if (!obj) continue;
    std::printf("%s\"%u\":{\"kind\":%u", first ? "" : ",", objnum, obj->Kind());
    first = false;
    if (obj->Kind() == kPdfStream) {
      const auto* stream = static_cast<const CPDF_StreamObj*>(obj);
      std::printf(",%s,%s", StreamDigest(stream, true).c_str(), StreamDigest(stream, false).c_str());
    }
    std::printf("}");
  }
  std::printf("}}\n");
  parser.Close(false);
  return 0;
}
