// Saving documents in memory and reading the result back, for the writer's tests.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "base/grow_buf.h"
#include "pdf/objects/document.h"
#include "pdf/parser/parser.h"
#include "pdf/writer/creator.h"
#include "pdf/writer/memory_archive.h"
#include "pdf/writer/writer_limits.h"
#include "tests/base/scratch_folder.h"
#include "tests/pdf/parser/parser_test_pdf.h"

// Pauses at every pause point and counts them.
class AlwaysPause final : public CPDF_PauseHook {
 public:
  bool NeedToPauseNow() override {
    ++count;
    return true;
  }
  int count = 0;
};

// Saves `doc` with `flags` into a string; with `pause`, drives the stepwise save.
inline std::string SaveToString(CPDF_Doc* doc, uint32_t flags,
                                CPDF_PauseHook* pause = nullptr) {
  CQZ_GrowBuf out;
  CPDF_MemoryArchive archive(kCreatorArchiveBuffer, out);
  CPDF_Creator creator(doc);
  if (pause) {
    EXPECT_TRUE(creator.SaveToArchive(&archive, flags | CPDF_Creator::WRITE_STEPWISE));
    int state = 1;
    while (state > 0) state = creator.Step(pause);
    EXPECT_EQ(state, 0);
  } else {
    EXPECT_TRUE(creator.SaveToArchive(&archive, flags));
  }
  return std::string(reinterpret_cast<const char*>(out.Data()), out.GetSize());
}

// True when qpdf is installed and finds neither error nor warning in `bytes`; the check is
// skipped (true) without qpdf.
inline bool QpdfAccepts(const std::string& bytes, const char* password = "") {
  if (std::system("command -v qpdf > /dev/null 2>&1") != 0) return true;
  ScratchFolder folder;
  const std::string path = folder.Write("saved.pdf", bytes);
  const std::string command =
      std::string("qpdf --check --password=") + password + " '" + path + "' > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

inline int CountOf(const std::string& haystack, const std::string& needle) {
  int count = 0;
  for (size_t pos = haystack.find(needle); pos != std::string::npos;
       pos = haystack.find(needle, pos + 1)) {
    ++count;
  }
  return count;
}
