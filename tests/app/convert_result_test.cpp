/*
 * Checks the message that belongs to each conversion result and the result chosen for each system
 * error when saving fails.
 */
#include "app/convert_result.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ConvertResultTest, MessagesCaptionsAndNames) {
  // Runs over all codes from 0, so a result added without a message fails here. This relies on the
  // codes being consecutive and kConvertResultCount being kept up to date.
  for (int code = 0; code < kConvertResultCount; ++code) {
    const auto result = static_cast<ConvertResult>(code);
    const auto message = MessageForResult(result);
    SCOPED_TRACE(code);
    // The one result without a message, since the user has just made that choice.
    if (result == kCancelled) {
      EXPECT_FALSE(message.has_value());
    } else if (result == kNeedsAdministrator) {
      ASSERT_TRUE(message.has_value());
      EXPECT_FALSE(message->caption.has_value()) << "the toolkit's default caption";
      EXPECT_EQ(message->text, u"Please run as administrator and try again.");
    } else {
      ASSERT_TRUE(message.has_value());
      EXPECT_EQ(message->caption, u"Notice");
      EXPECT_FALSE(message->text.empty());
    }
  }
  EXPECT_EQ(MessageForResult(kConverted)->text,
            u"Successfully converted the Orbilink document to PDF format.");
  EXPECT_EQ(ResultName(kTargetBusy), "kTargetBusy");
  EXPECT_EQ(ResultName(kProtectedOrbilink), "kProtectedOrbilink");
  EXPECT_EQ(ResultName(kCancelled), "kCancelled");
}

// Of the errors tried, only the two permission errors suggest running as administrator. The
// others, and 0 for no known error, fall back to kTargetBusy.
TEST(ConvertResultTest, SaveErrorMapping) {
  const struct {
    int error;
    ConvertResult expected;
  } cases[] = {
      {EACCES, kNeedsAdministrator}, {EPERM, kNeedsAdministrator}, {EBUSY, kTargetBusy},
      {ETXTBSY, kTargetBusy},        {ENOSPC, kTargetBusy},        {EROFS, kTargetBusy},
      {0, kTargetBusy},
  };
  for (const auto& c : cases) EXPECT_EQ(ResultForSaveError(c.error), c.expected) << c.error;
}

}  // namespace
