#pragma once
// The share window: the online catalogue's pages and the music search. Here it is the
// skinned window with the controls the skin lays out: the page and window buttons, the
// search box and paging buttons, and the panel that holds the page view and the result
// list (which come with the online music work).

#include <functional>
#include <string>

#include "core/online/OnlineSong.h"
#include "ui/windows/SkinnedWindow.h"

class QLineEdit;

namespace velmo {

class TDDButton;
class TPanel;

class TQorShare : public TSkinnedWindow {
    Q_OBJECT
  public:
    static constexpr int kDesignWidth = 848;
    static constexpr int kDesignHeight = 582;

    TQorShare();
    ~TQorShare() override;

    // Set by the main window. HandleLink puts a song link into the playlist (and plays it
    // for "PL") and returns the link's id; SavePlaylist saves the playlist; AddSong appends
    // a song found by the search, and with `play` makes it current and plays it.
    std::function<std::string(const std::string& link)> HandleLink;
    std::function<void()> SavePlaylist;
    std::function<void(const OnlineSong& song, bool play)> AddSong;

    // Opens `url` (the start page) in the page view, creating the view first if needed.
    void OpenStartPage(const std::string& url);

    TDDButton* btn_back = nullptr;
    TDDButton* btn_forward = nullptr;
    TDDButton* btn_refresh = nullptr;
    TDDButton* btn_min = nullptr;
    TDDButton* btn_max = nullptr;
    TDDButton* btn_close = nullptr;
    TDDButton* btn_Search = nullptr;
    TDDButton* btn_Previous = nullptr;
    TDDButton* btn_Next = nullptr;
    QLineEdit* edt_search = nullptr;
    TPanel* pnl_psvs = nullptr;
};

}  // namespace velmo
