// main() for benchmark programs that need widgets and nothing before their application.
#include "support/QtBenchRun.h"

int main(int argc, char** argv) {
    return velmo::RunQtBenchmarks(argc, argv);
}
