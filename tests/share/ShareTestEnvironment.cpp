// The application every share window test runs in. The page view comes from the web view
// module in the build's program folder, as the player would load it, after the
// application exists; the web engine runs without its sandbox here (tests run as root in
// CI, where the sandbox refuses to start); the player itself never turns it off.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

#include "net/LocalServers.h"
#include "ui/share/PageViewModule.h"

namespace velmo::test {
namespace {

class ShareApplication : public ::testing::Environment {
  public:
    void SetUp() override {
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        BypassProxiesForLocalhost();
        SetPageViewModuleFolder(VELMO_WEBVIEW_DIR);
        static int argc = 1;
        static char name[] = "test_share";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kShareApplication =
    ::testing::AddGlobalTestEnvironment(new ShareApplication);

}  // namespace
}  // namespace velmo::test
