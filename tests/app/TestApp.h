#pragma once
// The one application object of the app tests (widgets need a QApplication; the
// offscreen platform is chosen by the tests' main).

#include <QApplication>

namespace velmo::test {

inline QApplication& TestApp() {
    static int argc = 1;
    static char arg0[] = "test_app";
    static char* argv[] = {arg0, nullptr};
    static QApplication app(argc, argv);
    return app;
}

}  // namespace velmo::test
