// The share window's search, result list, cell clicks and link rules, against a real
// velmo-server (and a staged one where a fault is needed). The page view is not created
// here: these tests never show the window.

#include <QFocusEvent>
#include <QSplitter>

#include "core/online/SongLink.h"
#include "core/online/SongLinkWriter.h"
#include "net/LocalServers.h"
#include "share/ShareWindowFixture.h"
#include "ui/controls/TDDButton.h"
#include "ui/share/ShareResultList.h"
#include "ui/share/ShareResultModel.h"

namespace velmo::test {

// Stays null until SetUpTestSuite runs.
server::test::ServerFixture* ShareWindowFixture::server_ = nullptr;

namespace {

class ShareWindowTest : public ShareWindowFixture {
  protected:
    // Always reads the model of the window currently in share, so it follows a second Connect.
    ShareResultModel& results() { return share->Results(); }
    // Gives the top-level index of a result, its main row; its detail rows hang beneath this
    // index.
    QModelIndex Cell(int result, int column) { return results().index(result, column); }
    // A single disabled button is enough to make this false.
    bool PagingEnabled() const {
        return share->btn_Previous->isEnabled() && share->btn_Next->isEnabled();
    }
};

TEST_F(ShareWindowTest, SearchListsThreeRowsPerResultAndPagesOnlyPastAFullPage) {
    share->show();  // the splitter has its real size only in a window on screen
    ASSERT_TRUE(PumpUntil([&] { return share->spl1->height() > TQorShare::kListHeight; }));
    // Index 1 of the splitter's sizes is the pane holding the result list.
    EXPECT_EQ(share->spl1->sizes().value(1), 0);  // no list before the first search
    ASSERT_TRUE(SearchFor("Tide"));
    // The server holds 31 matching songs, so 30 here is the page size.
    ASSERT_EQ(results().ResultCount(), 30);
    EXPECT_EQ(share->spl1->sizes().value(1), TQorShare::kListHeight);
    EXPECT_TRUE(PagingEnabled());

    // A result row and its two detail rows, with the cells and images the list shows.
    const QModelIndex row = Cell(0, ShareResultModel::kTitle);
    EXPECT_TRUE(results().data(row, Qt::DisplayRole).toString().startsWith("Tide "));
    EXPECT_EQ(results().data(Cell(0, ShareResultModel::kSinger), Qt::DisplayRole), "Harbour Choir");
    EXPECT_EQ(results().data(Cell(0, ShareResultModel::kAlbum), Qt::DisplayRole), "Tides");
    EXPECT_EQ(results().data(Cell(0, ShareResultModel::kPlay), Qt::DisplayRole), " ");
    // Each result row has two detail rows as children, and a detail row has none of its own, as
    // checked below.
    ASSERT_EQ(results().rowCount(row), 2);
    EXPECT_EQ(results().data(results().index(0, 0, row), Qt::DisplayRole), "速度：128");
    EXPECT_TRUE(results()
                    .data(results().index(1, 0, row), Qt::DisplayRole)
                    .toString()
                    .startsWith("大小："));
    // Detail rows carry their text in column 0 only.
    EXPECT_EQ(results().data(results().index(1, 1, row), Qt::DisplayRole), "");
    EXPECT_EQ(results().rowCount(results().index(0, 0, row)), 0);
    // Results are listed collapsed.
    EXPECT_FALSE(share->dvt1->isExpanded(row));

    // Page 1 holds the one song left; a short page has no next one.
    share->btn_NextClick();
    ASSERT_TRUE(PumpUntil([&] { return !share->SearchFlow().Searching(); }));
    EXPECT_EQ(share->SearchFlow().Page(), 1);
    EXPECT_EQ(results().ResultCount(), 1);
    // Next on a one-song page starts nothing: Searching is false without any pumping, and the page
    // and results are kept.
    share->btn_NextClick();
    EXPECT_FALSE(share->SearchFlow().Searching());
    EXPECT_EQ(share->SearchFlow().Page(), 1);
    EXPECT_EQ(results().ResultCount(), 1);

    share->btn_PreviousClick();
    ASSERT_TRUE(PumpUntil([&] { return !share->SearchFlow().Searching(); }));
    EXPECT_EQ(share->SearchFlow().Page(), 0);
    EXPECT_EQ(results().ResultCount(), 30);
    share->btn_PreviousClick();  // nothing before page 0
    EXPECT_FALSE(share->SearchFlow().Searching());
    // Paging through results sends nothing to the status hook.
    EXPECT_TRUE(told.empty());
}

TEST_F(ShareWindowTest, ASecondSearchClickWhileRowsArriveOnlyStopsTheSearch) {
    // The second click comes while the first row is being added: the worker is then
    // certainly still running, waiting for the window.
    bool clickedAgain = false;
    // This handler first fires as the first result is inserted, and the flag limits the extra
    // click to that one time.
    QObject::connect(&results(), &QAbstractItemModel::rowsInserted, share.get(), [&] {
        if (!clickedAgain) {
            clickedAgain = true;
            EXPECT_FALSE(PagingEnabled());
            // A click while a search runs stops that search rather than starting a new one.
            share->btn_SearchClick();
        }
    });
    share->edt_search->setText("Tide");
    share->btn_SearchClick();
    ASSERT_TRUE(PumpUntil([&] { return !share->SearchFlow().Searching(); }));
    EXPECT_TRUE(clickedAgain);
    EXPECT_EQ(results().ResultCount(), 1);  // the rows received so far stay
    EXPECT_TRUE(PagingEnabled());
    EXPECT_TRUE(told.empty());  // a stopped search is not "nothing found"

    // Without this, the handler would stay connected during the next search.
    QObject::disconnect(&results(), nullptr, share.get(), nullptr);
    ASSERT_TRUE(SearchFor("Tide"));  // the next click searches again
    EXPECT_EQ(results().ResultCount(), 30);
}

// Clicking cells of one result in sequence yields at most one added song, and the last clicked
// column decides the outcome: play sets the play flag, add clears it, and a last click on the
// title adds nothing.
TEST_F(ShareWindowTest, CellClicksFetchTheAddressOnceAndTheLastModeDecides) {
    struct Case {
        const char* name;
        std::vector<int> columns;  // clicked one after the other on the same result
        int adds;
        bool play;
    } cases[] = {
        {"play twice", {ShareResultModel::kPlay, ShareResultModel::kPlay}, 1, true},
        {"play, then add", {ShareResultModel::kPlay, ShareResultModel::kAdd}, 1, false},
        {"add", {ShareResultModel::kAdd}, 1, false},
        {"title only", {ShareResultModel::kTitle}, 0, false},
        {"play, then title", {ShareResultModel::kPlay, ShareResultModel::kTitle}, 0, false},
    };
    ASSERT_TRUE(SearchFor("Copper"));
    ASSERT_EQ(results().ResultCount(), 1);
    // The fetched address must end in this server-assigned id under /media/.
    const std::string id = std::to_string(server_->IdOf("Copper Rain"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the recorder is emptied for each case; the same result row is reused across cases.
        added.clear();
        for (int column : c.columns)
            share->dvt1ColumnClick(Cell(0, column));
        // This also covers cases where no fetch starts, since PumpUntil returns at once when the
        // condition already holds.
        ASSERT_TRUE(PumpUntil([&] { return !share->SearchFlow().FetchingAddress(); }));
        ASSERT_EQ(static_cast<int>(added.size()), c.adds);
        if (c.adds == 0)
            continue;
        EXPECT_EQ(added[0].play, c.play);
        EXPECT_EQ(added[0].song.address, "http://" + server_->host() + "/media/" + id);
        EXPECT_EQ(added[0].song.title, "Copper Rain");
        EXPECT_EQ(added[0].song.artist, "The Tin Orchard");
        EXPECT_EQ(added[0].song.album, "Small Weather");
        // The row's image value reads 4 after a song is added, while it stays 0 after a detail-row
        // click below.
        EXPECT_EQ(results().Result(0).image, 4);
    }
}

TEST_F(ShareWindowTest, ADetailRowClickFetchesNothing) {
    ASSERT_TRUE(SearchFor("Copper"));
    // Takes the first detail row under the first result, in the column that means play on a main
    // row.
    const QModelIndex detail = results().index(0, ShareResultModel::kPlay, Cell(0, 0));
    share->dvt1ColumnClick(detail);
    // Checked without pumping, so no fetch was started at all.
    EXPECT_FALSE(share->SearchFlow().FetchingAddress());
    EXPECT_EQ(results().Result(0).image, 0);
}

TEST_F(ShareWindowTest, PlayerLinksAddPlaySaveAndCountTheHitOthersNavigate) {
    const std::int64_t id = server_->IdOf("Paper Lanterns");
    linkId = std::to_string(id);
    // Reads the stored count afresh on each call, so PumpUntil sees the server's count change.
    const auto hits = [&] { return server_->store().SongById(id)->hits; };
    const std::int64_t hitsBefore = hits();

    const std::string add =
        MakeSongLink("http://x/media/1", "Paper Lanterns", "Mira Holt", linkId, SongLinkType::Add);
    // The link is recognised with a trailing slash, and HandleLink receives it without the slash.
    EXPECT_TRUE(share->MinWebBeforeNavigate2(FromServerPage(add + "/")));
    ASSERT_EQ(links, std::vector<std::string>{add});
    EXPECT_EQ(saves, 1);
    // The hit is counted on the server after MinWebBeforeNavigate2 has returned, hence the wait.
    ASSERT_TRUE(PumpUntil([&] { return hits() == hitsBefore + 1; }));

    const std::string play =
        MakeSongLink("http://x/media/1", "Paper Lanterns", "", linkId, SongLinkType::Play);
    EXPECT_TRUE(share->MinWebBeforeNavigate2(FromServerPage(play)));
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1], play);
    EXPECT_EQ(saves, 2);
    ASSERT_TRUE(PumpUntil([&] { return hits() == hitsBefore + 2; }));

    // Cancelled and nothing more: lower-case letters are not a type.
    EXPECT_TRUE(
        share->MinWebBeforeNavigate2(FromServerPage(play.substr(0, play.size() - 2) + "pl")));
    // The start page itself is not a song link, so it is allowed to load and the call returns
    // false.
    EXPECT_FALSE(share->MinWebBeforeNavigate2(
        FromServerPage("http://" + server_->host() + "/index_sh.asp")));
    EXPECT_EQ(links.size(), 2u);
    EXPECT_EQ(saves, 2);
}

TEST_F(ShareWindowTest, ASearchLinkFillsTheBoxAndSearches) {
    // The window puts the link's keyword into the box and starts the search itself, so the test
    // only waits.
    EXPECT_TRUE(share->MinWebBeforeNavigate2(FromServerPage(MakeSearchLink("林小雨"))));
    EXPECT_EQ(share->edt_search->text(), "林小雨");
    ASSERT_TRUE(PumpUntil([&] { return !share->SearchFlow().Searching(); }));
    ASSERT_EQ(results().ResultCount(), 1);
    EXPECT_EQ(results().Result(0).title, "月光河");
    // A search link is not handed to HandleLink.
    EXPECT_TRUE(links.empty());
}

TEST_F(ShareWindowTest, ThePlaceholderGoesOnEnteringAndComesBackWhenLeftBlank) {
    QLineEdit& box = *share->edt_search;
    QFocusEvent in(QEvent::FocusIn);
    QFocusEvent out(QEvent::FocusOut);
    EXPECT_EQ(box.text(), TQorShare::kSearchPlaceholder);
    // The focus events are sent directly, so the box never needs to be shown or focused.
    QCoreApplication::sendEvent(&box, &in);
    EXPECT_EQ(box.text(), "");
    // Text of only spaces counts as blank when the box is left.
    box.setText("   ");
    QCoreApplication::sendEvent(&box, &out);
    EXPECT_EQ(box.text(), TQorShare::kSearchPlaceholder);
    box.setText("Tide");
    // Entering a box that holds real text keeps that text.
    QCoreApplication::sendEvent(&box, &in);
    QCoreApplication::sendEvent(&box, &out);
    EXPECT_EQ(box.text(), "Tide");
}

TEST_F(ShareWindowTest, AnAddressThatCannotBeFetchedAddsNothingAndSaysSo) {
    // This staged server stands in for the shared one: its search returns one result and its
    // address request fails with 404.
    TestHttpServer staged;
    staged.server().Get("/api/search", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"total":1,"offset":0,"items":[{"key":"7","title":"Lost Song",)"
                        R"("singer":"Nobody","album":"","size":"1 MB","speed":128,"kind":1}]})",
                        "application/json");
    });
    staged.server().Get("/api/url", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content(R"({"error":"没有这首歌曲。"})", "application/json");
    });
    staged.start();
    // Makes a new window aimed at the staged host; the shared server and its songs are not
    // touched.
    Connect(staged.host());
    ASSERT_TRUE(SearchFor("Lost"));
    ASSERT_EQ(results().ResultCount(), 1);
    share->dvt1ColumnClick(Cell(0, ShareResultModel::kPlay));
    ASSERT_TRUE(PumpUntil([&] { return !share->SearchFlow().FetchingAddress(); }));
    EXPECT_TRUE(added.empty());
    ASSERT_EQ(told.size(), 1u);
    // The status message names the song whose address could not be fetched.
    EXPECT_NE(told[0].find("Lost Song"), std::string::npos);
}

TEST_F(ShareWindowTest, ASearchThatFindsNothingSaysSo) {
    // No stored song matches this keyword, so the search ends with zero results and exactly one
    // status message naming the keyword.
    ASSERT_TRUE(SearchFor("nothing-like-this"));
    EXPECT_EQ(results().ResultCount(), 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("nothing-like-this"), std::string::npos);
}

}  // namespace
}  // namespace velmo::test
