// A player whose web view module is missing or damaged: the share window says so in the
// page's place and its search still works; nothing of the web engine is needed for that.

#include <QLabel>
#include <QTemporaryDir>

#include <fstream>

#include "core/online/ServerAddress.h"
#include "share/ShareWindowFixture.h"
#include "ui/share/PageViewModule.h"
#include "ui/share/ShareBrowser.h"
#include "ui/share/ShareResultModel.h"

namespace velmo::test {
namespace {

struct BrokenModule {
    const char* name;
    const char* contents;  // null: no file at all
};

void PrintTo(const BrokenModule& module, std::ostream* out) {
    *out << module.name;
}

class ShareMissingViewTest : public ShareWindowFixture,
                             public ::testing::WithParamInterface<BrokenModule> {
  protected:
    void SetUp() override {
        ShareWindowFixture::SetUp();
        ASSERT_TRUE(folder_.isValid());
        if (const char* contents = GetParam().contents)
            std::ofstream(folder_.filePath(kPageViewModuleFile).toStdString()) << contents;
        SetPageViewModuleFolder(folder_.path().toStdString());
    }
    void TearDown() override { SetPageViewModuleFolder(VELMO_WEBVIEW_DIR); }

    QTemporaryDir folder_;
};

TEST_P(ShareMissingViewTest, TheWindowSaysSoInChineseAndTheSearchStillWorks) {
    share->OpenStartPage(ServerUrl(server_->host(), "/index_sh.asp"));
    share->show();
    ASSERT_TRUE(PumpUntil([&] { return share->isVisible(); }));
    EXPECT_FALSE(share->Minweb->Created());
    EXPECT_EQ(share->Minweb->View(), nullptr);
    share->Minweb->Reload();                // the page buttons do nothing without a page
    EXPECT_FALSE(share->Minweb->Create());  // asking again neither retries nor adds a notice

    const QList<QLabel*> notices = share->Minweb->findChildren<QLabel*>();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0]->isVisible());
    EXPECT_TRUE(notices[0]->text().contains(QString::fromUtf8("歌曲搜索仍可使用")));

    ASSERT_TRUE(SearchFor("Tide"));
    EXPECT_EQ(share->Results().ResultCount(), 30);
}

INSTANTIATE_TEST_SUITE_P(Modules, ShareMissingViewTest,
                         ::testing::Values(BrokenModule{"Missing", nullptr},
                                           BrokenModule{"NotALibrary", "not a shared object\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmo::test
