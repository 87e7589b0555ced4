#pragma once
// A running main window for the tests: its own data folder, the program folder of the
// build (skins, presets), the null audio device, and dialogs answered by the test.

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include "core/base/Workers.h"
#include "support/TempDir.h"
#include "support/ToneWav.h"
#include "ui/base/QtMainThread.h"

namespace velmo {
class TQorMain;
}

namespace velmo::test {

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Makes the window (as the process entry does) with the settings written so far.
    void Open();
    // Closes it the normal way (settings saved) and frees it.
    void Close();
    // Short tone files in the test folder, named as given.
    std::vector<std::string> Tones(const std::vector<std::string>& names, double seconds = 0.3);
    // Pumps events until `done` or `ms` pass.
    bool WaitFor(const std::function<bool()>& done, int ms = 5000);
    int State() const;

    TempDir dir;
    std::unique_ptr<QtMainThread> main;
    std::unique_ptr<WorkerRegistry> workers;
    std::unique_ptr<TQorMain> window;
    // What the confirmation box answers, and the questions it was asked.
    bool confirm = true;
    QStringList questions;
};

}  // namespace velmo::test
