#pragma once
// A main window started from a temporary program folder whose skins a test writes: the
// skins' frame image, the settings naming the chosen skin, and the window's context.

#include <gtest/gtest.h>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/TempDir.h"
#include "ui/base/QtMainThread.h"
#include "ui/windows/TQorMain.h"

namespace velmo::test {

class SkinProgramFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("VELMO_DATA_DIR", dir.file("data/").c_str(), 1);
        // The status line is the skin's to speak in, not the sound server's.
        ::setenv("VELMO_AUDIO", "null", 1);
    }
    void TearDown() override {
        workers.shutdown();
        main.reset();
    }
    // skin/<name>/skin.xml with `xml`, beside a 10×10 grey frame.png.
    void WriteSkin(const std::string& name, const std::string& xml) {
        std::filesystem::create_directories(dir.file("skin/" + name));
        dir.write("skin/" + name + "/skin.xml", xml);
        QImage frame(10, 10, QImage::Format_ARGB32);
        frame.fill(0xFF808080);
        ASSERT_TRUE(frame.save(QString::fromStdString(dir.file("skin/" + name + "/frame.png"))));
    }
    // The main window, made (not shown) with `skin` as the saved choice.
    TQorMain& Start(const std::string& skin) {
        dir.write("data/Velmo.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MainConfig><Window><SKIN NAME=\"" +
                      skin + "\"/></Window></MainConfig>\n");
        MainWindowContext context;
        context.mainThread = &mainThread;
        context.workers = &workers;
        context.executablePath = dir.file("velmo");
        context.showStartPage = [](const std::string&) {};
        main = std::make_unique<TQorMain>(context);
        return *main;
    }

    TempDir dir;
    QtMainThread mainThread;
    WorkerRegistry workers{mainThread};
    std::unique_ptr<TQorMain> main;
};

}  // namespace velmo::test
