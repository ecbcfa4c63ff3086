/*
 * Checks that the codec modules exist while the callback given to Run executes, not before or
 * after, and that its return value becomes Run's.
 */
#include "app/convert_app.h"

#include <gtest/gtest.h>

#include "pdf/modules/module_set.h"

namespace {

TEST(ConvertAppTest, TheEngineIsUpOnlyWhileTheMainWindowRuns) {
  CConvertOrblTopdfApp app;
  EXPECT_EQ(app.CodecModules(), nullptr);
  bool flate_ready = false;
  EXPECT_EQ(app.Run([&] {
    flate_ready = app.CodecModules() != nullptr && app.CodecModules()->FlateModule() != nullptr;
    return 7;
  }),
            7);
  EXPECT_TRUE(flate_ready);
  EXPECT_EQ(app.CodecModules(), nullptr);
}

}  // namespace
