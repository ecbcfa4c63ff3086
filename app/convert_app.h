#ifndef APP_CONVERT_APP_H_
#define APP_CONVERT_APP_H_

#include <functional>
#include <memory>

class CCodec_ModuleSet;

// The application: starts the PDF engine, runs the main dialog (or the command line's
// conversions) while the engine is up, and shuts the engine down afterwards. The toolkit is
// initialised before Run and shut down after it by the front end that owns it.
class CConvertOrblTopdfApp {
 public:
  // Exit status when the engine cannot be started (no memory for its modules).
  static constexpr int kStartFailed = 1;

  CConvertOrblTopdfApp();
  ~CConvertOrblTopdfApp();
  CConvertOrblTopdfApp(const CConvertOrblTopdfApp&) = delete;
  CConvertOrblTopdfApp& operator=(const CConvertOrblTopdfApp&) = delete;

  // Runs run_main_window modally between engine start-up and shut-down; answers its result,
  // or kStartFailed without running it.
  int Run(const std::function<int()>& run_main_window);

  // The codec modules while the engine is up, null before start-up and after shut-down.
  const CCodec_ModuleSet* CodecModules() const { return codec_modules_.get(); }

 private:
  bool StartEngine();
  void StopEngine();

  std::unique_ptr<CCodec_ModuleSet> codec_modules_;
};

#endif  // APP_CONVERT_APP_H_
