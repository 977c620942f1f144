#pragma once

#include <functional>

class QWidget;

// The application's start-up: seed the random source once from the clock, create the one
// window Form1 with the default error report, show it and run the event loop until it closes.
// beforeShow, when given, sees the window just before it is shown (benchmarks hook in here);
// afterLoop, when given, the status once the loop has ended, while the application object still
// stands (the program may end the process there). Returns the status.
int runApplication(int argc, char* argv[], const std::function<void(QWidget&)>& beforeShow = {},
                   const std::function<void(int status)>& afterLoop = {});
