#ifndef APP_BATCH_SOURCES_H_
#define APP_BATCH_SOURCES_H_

#include <string>
#include <string_view>
#include <vector>

// One source of a run into a folder, and the folder its target goes to.
struct BatchSource {
  std::u16string source;
  // The output folder, or for a file found in a searched folder the matching folder under it.
  std::u16string targetFolder;
  // A folder of the search that could not be listed (an errno value); 0 for a file.
  int listError = 0;
};

// The sources of a run into `outDir` from the absolute paths given, in their order. A file
// given twice, by whatever path (same device and inode), comes once, at its first mention.
// With `recursive`, a folder stands for the PDF files in it and in its subfolders (named .pdf,
// or holding "%PDF-" in their first 1024 bytes), each mirrored under outDir at its place below
// the folder; links to folders are not followed and outDir itself is not searched. Without
// it, a folder is one source, which the conversion refuses.
std::vector<BatchSource> CollectBatchSources(const std::vector<std::u16string>& paths,
                                             std::u16string_view outDir, bool recursive);

// `folder` and `name` joined by one '/'.
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);

#endif  // APP_BATCH_SOURCES_H_
