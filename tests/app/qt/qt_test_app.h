#ifndef TESTS_APP_QT_TEST_APP_H_
#define TESTS_APP_QT_TEST_APP_H_

#include <QApplication>
#include <QByteArray>
#include <QTimer>
#include <functional>
#include <memory>

// Holds a QApplication, on the offscreen platform unless another is chosen, for as long as it
// lives; declared before any widget member of a fixture. The application is gone before the
// program's exit handlers run, which Qt needs.
class TestApp {
 public:
  TestApp() {
    if (QApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }

 private:
  int argc_ = 1;
  char name_[9] = "test_app";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// Runs handle on the modal window that a call opens, once its event loop runs.
inline void WhenModalOpens(std::function<void(QWidget*)> handle) {
  QTimer::singleShot(0, [handle = std::move(handle)] { handle(QApplication::activeModalWidget()); });
}

#endif  // TESTS_APP_QT_TEST_APP_H_
