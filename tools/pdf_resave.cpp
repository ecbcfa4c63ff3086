// Opens a PDF file with the engine and saves it again through the creator.
//   pdf_resave [--flags N] [--password P] SOURCE TARGET
// Exit status: 0 saved, 1 the source did not open, 2 the save failed, 3 usage.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/wide_string.h"
#include "pdf/objects/document.h"
#include "pdf/parser/parser.h"
#include "pdf/writer/creator.h"

namespace {

std::u16string Utf16(const char* path) {
  const CQZ_WideStr wide = CQZ_WideStr::FromUTF8(CQZ_ByteView(path));
  return std::u16string(wide.AsView().Data(), static_cast<size_t>(wide.GetLength()));
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t flags = 0;
  const char* password = "";
  int arg = 1;
  for (; arg + 1 < argc && argv[arg][0] == '-'; arg += 2) {
    if (std::strcmp(argv[arg], "--flags") == 0) {
      flags = static_cast<uint32_t>(std::strtoul(argv[arg + 1], nullptr, 10));
    } else if (std::strcmp(argv[arg], "--password") == 0) {
      password = argv[arg + 1];
    } else {
      return 3;
    }
  }
  if (argc - arg != 2) return 3;
  CPDF_Parser parser;
  parser.SetPassword(CQZ_ByteView(password));
  if (parser.LoadFromPath(Utf16(argv[arg])) != CPDF_Parser::kSuccess) return 1;
  bool saved = false;
  {
    CPDF_Creator creator(parser.Document());
    saved = creator.SaveToPath(Utf16(argv[arg + 1]), flags);
  }
  parser.Close(false);
  return saved ? 0 : 2;
}
