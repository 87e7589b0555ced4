#pragma once
// The one application object of the app tests (widgets need a QApplication; the
// offscreen platform is chosen by the tests' main). It is made by the first test that
// asks for it and destroyed by a test environment after the last test, while Qt's own
// globals still exist: an application destroyed by the exit handlers leaves the font
// caches behind, which the leak checker reports.

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace velmo::test {

inline std::unique_ptr<QApplication>& TestAppHolder() {
    static std::unique_ptr<QApplication> app;
    return app;
}

inline QApplication& TestApp() {
    std::unique_ptr<QApplication>& app = TestAppHolder();
    if (!app) {
        static int argc = 1;
        static char arg0[] = "test_app";
        static char* argv[] = {arg0, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    return *app;
}

class TestAppEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { TestAppHolder().reset(); }
};

// gtest owns registered environments; one registration for the whole program.
inline ::testing::Environment* const kTestAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestAppEnvironment);

}  // namespace velmo::test
