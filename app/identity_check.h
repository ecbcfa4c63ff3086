#ifndef APP_IDENTITY_CHECK_H_
#define APP_IDENTITY_CHECK_H_

#include <ostream>
#include <string>
#include <vector>

// Exit status of `--check`.
inline constexpr int kExitAllRead = 0;
inline constexpr int kExitSomeUnread = 1;

// Opens each file read-only and prints one line on `output` telling whether it carries an
// Orbilink identity, and where; as text, or as one JSON object per line. Writes no file. Shows
// its progress on `progress` when that is a terminal (`terminal`) and ends with a summary
// line there. Answers kExitAllRead when every file could be read, kExitSomeUnread otherwise.
int RunIdentityCheck(const std::vector<std::string>& files, bool json, std::ostream& output,
                     std::ostream& progress, bool terminal);

#endif  // APP_IDENTITY_CHECK_H_
