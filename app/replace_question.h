#ifndef APP_REPLACE_QUESTION_H_
#define APP_REPLACE_QUESTION_H_

#include <functional>
#include <istream>
#include <ostream>
#include <string_view>

#include "app/command_line.h"

// The command line's answer to "replace the existing target?": --yes and --no answer it, and
// without either it is asked on the terminal, or answered no when there is none.
class CReplaceQuestion {
 public:
  // interactive: the input is a terminal on which the question may be asked.
  CReplaceQuestion(ReplaceAnswer answer, std::istream& input, std::ostream& prompt,
                   bool interactive)
      : answer_(answer), input_(input), prompt_(prompt), interactive_(interactive) {}

  // Runs before the question is written, so that a progress line can make room for it.
  void SetBeforeAsking(std::function<void()> hook) { beforeAsking_ = std::move(hook); }

  // True when `target` may be replaced.
  bool MayReplace(std::u16string_view target);

 private:
  ReplaceAnswer answer_;
  std::istream& input_;
  std::ostream& prompt_;
  bool interactive_;
  std::function<void()> beforeAsking_;
};

#endif  // APP_REPLACE_QUESTION_H_
