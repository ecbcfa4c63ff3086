#ifndef APP_QT_QT_FRONT_END_H_
#define APP_QT_QT_FRONT_END_H_

// Runs the application with its dialog on the Qt toolkit; answers the process's exit status.
int RunDialogApplication(int& argc, char** argv);

#endif  // APP_QT_QT_FRONT_END_H_
