#pragma once
// Runs the benchmarks of a program that needs widgets, with its QApplication on this
// function's stack: destroyed before the exit handlers run. A function-local static
// application would be torn down after Qt's own statics and crash on the way out.
// A program with set-up of its own before the application exists calls this from its
// main(); the others take bench/support/QtBenchMain.cpp.

namespace velmo {

int RunQtBenchmarks(int argc, char** argv);

}  // namespace velmo
