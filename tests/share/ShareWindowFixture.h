/*
 * Builds a fresh share window for each test. Its hooks only record what they are handed, and its
 * online search and reports go to a real velmo-server that the suite starts once and fills with
 * the Tide songs. SetUpTestSuite creates that shared server before any test runs. SetUp then calls
 * Connect against it, and a test may call Connect again to point a new window at another host.
 * Tests drive the window through its own click handlers and then wait with PumpUntil, which runs
 * the Qt event loop until a condition holds or a time limit passes.
 */
#pragma once
// The share window with its hooks recorded and its search pointed at a real velmo-server
// on an ephemeral port (31 songs "Tide": one full page and one more).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Workers.h"
#include "core/online/MusicSearch.h"
#include "server/ServerFixture.h"
#include "support/QuickHttp.h"
#include "support/TideSongs.h"
#include "ui/base/QtMainThread.h"
#include "ui/share/ShareSearchFlow.h"
#include "ui/windows/TQorShare.h"

namespace velmo::test {

// Page 0 takes 30 of these songs, which leaves exactly 1 for page 1.
inline constexpr int kTideSongs = 31;

// Records one AddSong call: the song handed over, and whether it was to be played rather than only
// added.
struct AddedSong {
    OnlineSong song;
    bool play = false;
};

class ShareWindowFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The suite shares this server and deletes it in TearDownTestSuite, so a test that changes
        // it, such as by counting hits, measures from the value it finds.
        server_ = new server::test::ServerFixture;
        PutTideSongs(server_->store(), kTideSongs, 2'000'000);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override { Connect(server_->host()); }

    // A new window whose search and reports go to `host`.
    void Connect(const std::string& host) {
        // Kept so that FromServerPage names the server this window was last connected to.
        serverHost = host;
        // The recorders below are not cleared here, so calls made before a second Connect stay in
        // them.
        share = std::make_unique<TQorShare>();
        // HandleLink answers with whatever linkId holds at the time of the call, so a test sets
        // linkId first to choose the id the window gets back.
        share->HandleLink = [this](const std::string& link) {
            links.push_back(link);
            return linkId;
        };
        share->SavePlaylist = [this] { ++saves; };
        share->AddSong = [this](const OnlineSong& song, bool play) {
            added.push_back({song, play});
        };
        share->ShowStatus = [this](const std::string& text) { told.push_back(text); };
        // Both limits, 2 s and 5 s, lie under PumpUntil's default wait of 10 s.
        const HttpOptions quick =
            QuickHttp(std::chrono::milliseconds(2000), std::chrono::milliseconds(5000));
        share->SetOnlineServices(workers, main, std::make_shared<MusicSearch>(host, quick), host);
    }

    // A navigation to `url` asked for by the top-level start page of the connected server.
    PageNavigation FromServerPage(const std::string& url) const {
        return {url, "http://" + serverHost + "/index_sh.asp", true, false};
    }

    // Checks done before each 20 ms slice of event processing. It returns true as soon as done
    // holds, at once without processing if it already holds, and false once more than ms
    // milliseconds have passed.
    static bool PumpUntil(const std::function<bool()>& done, int ms = 10'000) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Returns false if the search was still running after the default 10 s.
    bool SearchFor(const std::string& keyword) {
        share->edt_search->setText(QString::fromStdString(keyword));
        share->btn_SearchClick();
        return PumpUntil([this] { return !share->SearchFlow().Searching(); });
    }

    static server::test::ServerFixture* server_;
    QtMainThread main;
    WorkerRegistry workers{main};
    std::string serverHost;
    std::unique_ptr<TQorShare> share;
    std::vector<std::string> links;
    // Starts as the string 0 and is handed back for every link until a test changes it.
    std::string linkId = "0";
    int saves = 0;
    std::vector<AddedSong> added;
    std::vector<std::string> told;
};

}  // namespace velmo::test
