// The dialog reaches the program as a module it opens only to show the dialog: a module that is
// missing or does not fit is refused in one line with status 2, and a command-line run never
// loads the display toolkit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/process_outcome.h"
#include "tests/app/temp_folder.h"

namespace {

using process_outcome::BaseEnvironment;
using process_outcome::ExpectOneLinePointingToHelp;
using process_outcome::Outcome;
using process_outcome::RunWithEnvironment;

Outcome RunWithModule(const TempFolder& folder, const std::string& module,
                      std::vector<std::string> args = {}) {
  std::vector<std::string> environment = BaseEnvironment();
  environment.push_back("DISPLAY=");
  environment.push_back("ORBL_TEST_DIALOG_MODULE=" + module);
  return RunWithEnvironment(folder, ORBL2PDF_TEST_PLACES_PATH, std::move(args), environment);
}

TEST(DialogModuleTest, AModuleThatIsMissingOrDoesNotFitIsRefusedInOneLine) {
  TempFolder folder;
  const std::string notALibrary = (folder.path() / "not-a-library.so").string();
  std::ofstream(notALibrary) << "not a shared object\n";
  const std::string relative = "orbl2pdf-dialog.so";
  std::ofstream(folder.path() / relative) << "";
  struct Case {
    std::string module;
    std::vector<std::string> says;
  };
  const std::vector<Case> cases = {
      {(folder.path() / "gone.so").string(), {"the dialog is not installed"}},
      // Even where it exists, a relative place is never used: it would depend on the folder the
      // program is started from.
      {relative, {"the dialog is not installed"}},
      {folder.path().string(), {"the dialog is not installed"}},
      {STALE_MODULE_PATH, {"another version", STALE_MODULE_PATH, "interface 999", "needs 1"}},
      {UNVERSIONED_MODULE_PATH, {"another version", "no interface version"}},
      {notALibrary, {"cannot load the dialog from", notALibrary}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"report.pdf"}}) {
      const Outcome outcome = RunWithModule(folder, c.module, args);
      for (const std::string& part : c.says) ExpectOneLinePointingToHelp(outcome, part);
    }
  }
}

// The module built with the program fits it: without a display it is the module that says so.
TEST(DialogModuleTest, TheBuiltModuleIsOpenedAndRunsTheDialog) {
  TempFolder folder;
  ExpectOneLinePointingToHelp(RunWithModule(folder, DIALOG_MODULE_PATH), "no display");
}

// The module's places come from where the program's file really is: started through a link in
// another folder, from that folder, the program does not take a module planted there.
TEST(DialogModuleTest, AModuleBesideALinkToTheProgramIsNotTaken) {
  TempFolder folder;
  std::filesystem::create_symlink(ORBL2PDF_PATH, folder.path() / "orbl2pdf");
  std::filesystem::copy_file(STALE_MODULE_PATH, folder.path() / "orbl2pdf-dialog.so");
  std::vector<std::string> environment = BaseEnvironment();
  environment.push_back("DISPLAY=");
  ExpectOneLinePointingToHelp(
      RunWithEnvironment(folder, (folder.path() / "orbl2pdf").string(), {}, environment),
      "no display");
}

// The dynamic loader's report of every object it loads: the toolkit is among them when the
// dialog starts (so the check can see it) and never on the command line.
TEST(DialogModuleTest, OnlyTheDialogLoadsTheToolkit) {
  TempFolder folder;
  std::vector<std::string> environment = BaseEnvironment();
  environment.push_back("DISPLAY=");
  environment.push_back("LD_DEBUG=files");
  const auto loadsToolkit = [](const Outcome& outcome) {
    return outcome.errors.find("file=libQt6") != std::string::npos;
  };
  const Outcome dialog = RunWithEnvironment(folder, ORBL2PDF_PATH, {}, environment);
  EXPECT_EQ(dialog.status, 2);
  EXPECT_NE(dialog.errors.find("orbl2pdf-dialog.so"), std::string::npos);
  EXPECT_TRUE(loadsToolkit(dialog)) << dialog.errors;

  std::ofstream(folder.path() / "plain.pdf") << "%PDF-1.4\n%%EOF\n";
  const std::vector<std::vector<std::string>> commandLines = {
      {"--help"},
      {"--version"},
      {"--check", "plain.pdf"},
      {"--yes", "plain.pdf", "out.pdf"},
      {"--yes", "gone.pdf", "out.pdf"},
      {"--no-such-option"},
  };
  for (const std::vector<std::string>& args : commandLines) {
    SCOPED_TRACE(args.front());
    const Outcome outcome = RunWithEnvironment(folder, ORBL2PDF_PATH, args, environment);
    EXPECT_GE(outcome.status, 0);
    EXPECT_NE(outcome.errors.find("file=libc.so"), std::string::npos) << outcome.errors;
    EXPECT_FALSE(loadsToolkit(outcome)) << outcome.errors;
    EXPECT_EQ(outcome.errors.find("orbl2pdf-dialog"), std::string::npos) << outcome.errors;
  }
}

}  // namespace
