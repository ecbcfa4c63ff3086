#ifndef TESTS_APP_QT_TEST_APP_H_
#define TESTS_APP_QT_TEST_APP_H_

#include <QApplication>
#include <QByteArray>
#include <QTimer>
#include <functional>

// The one QApplication of the test program, created on first use on the offscreen platform
// unless another is chosen.
inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// Declared before any widget member of a fixture, so the application exists first.
struct TestAppUser {
  TestAppUser() { TestApp(); }
};

// Runs handle on the modal window that a call opens, once its event loop runs.
inline void WhenModalOpens(std::function<void(QWidget*)> handle) {
  QTimer::singleShot(0, [handle = std::move(handle)] { handle(QApplication::activeModalWidget()); });
}

#endif  // TESTS_APP_QT_TEST_APP_H_
