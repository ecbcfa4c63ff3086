// Starting the dialog where it cannot show: one line that points to the command line, status 2,
// never a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/process_outcome.h"
#include "tests/app/temp_folder.h"

namespace {

using process_outcome::BaseEnvironment;
using process_outcome::ExpectOneLinePointingToHelp;
using process_outcome::Outcome;
using process_outcome::RunWithEnvironment;

TEST(DialogStartProcessTest, WithoutADisplayOneLineSaysSo) {
  if (!ORBL_GUI) GTEST_SKIP() << "built without the dialog";
  TempFolder folder;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"report.pdf"}}) {
    std::vector<std::string> environment = BaseEnvironment();
    environment.push_back("DISPLAY=");
    ExpectOneLinePointingToHelp(RunWithEnvironment(folder, ORBL2PDF_PATH, args, environment),
                                "no display");
  }
}

// A display is named but nothing answers there: Qt's platform cannot start.
TEST(DialogStartProcessTest, ADisplayThatDoesNotAnswerIsOneLineToo) {
  if (!ORBL_GUI) GTEST_SKIP() << "built without the dialog";
  TempFolder folder;
  std::vector<std::string> environment = BaseEnvironment();
  environment.push_back("DISPLAY=:9999");
  environment.push_back("QT_QPA_PLATFORM=xcb");
  ExpectOneLinePointingToHelp(RunWithEnvironment(folder, ORBL2PDF_PATH, {}, environment),
                              "display");
}

// A build without the dialog, or a program whose dialog is not installed: the command line
// works all the same.
TEST(DialogStartProcessTest, WithoutTheDialogOneLineSaysSoAndTheProgramStillConverts) {
  TempFolder folder;
  std::vector<std::string> environment = BaseEnvironment();
  environment.push_back("DISPLAY=:0");
  ExpectOneLinePointingToHelp(RunWithEnvironment(folder, ORBL2PDF_NO_DIALOG_PATH, {}, environment),
                              ORBL2PDF_NO_DIALOG_SAYS);
  ExpectOneLinePointingToHelp(
      RunWithEnvironment(folder, ORBL2PDF_NO_DIALOG_PATH, {"report.pdf"}, environment),
      ORBL2PDF_NO_DIALOG_SAYS);

  const Outcome version =
      RunWithEnvironment(folder, ORBL2PDF_NO_DIALOG_PATH, {"--version"}, environment);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("orbl2pdf ", 0), 0u);
  const Outcome missing = RunWithEnvironment(folder, ORBL2PDF_NO_DIALOG_PATH,
                                             {"--yes", "gone.pdf", "out.pdf"}, environment);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find("gone.pdf: no such file (kSourceMissing)"), std::string::npos);
}

}  // namespace
