#ifndef APP_FAILURE_DETAIL_H_
#define APP_FAILURE_DETAIL_H_

#include <string>

// The words that name a system error in a result's detail: "permission denied", "no space
// left on device", "file name too long", ... Stable whatever the locale.
std::string ErrorDetail(int error);

#endif  // APP_FAILURE_DETAIL_H_
