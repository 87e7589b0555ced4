#pragma once
// Minweb, the share window's browser. The web engine (its libraries, its processes and
// tens of megabytes) comes from the web view module, loaded only when the browser is
// first needed, so a user who never opens the share window never pays for it. Until then
// this is an empty area of the window; where the engine cannot run, a notice says why.

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "ui/share/PageView.h"

namespace velmo {

class ShareBrowser : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* kUserAgent = "DIVEZUROD";

    explicit ShareBrowser(QWidget* parent = nullptr);
    ~ShareBrowser() override;

    // Creates the page view once; later calls do nothing. False when there is none: run
    // as root, or the module is missing or does not load (a notice then takes its place).
    bool Create();
    bool Created() const;

    // Opens an address, creating the view first.
    void Navigate(const std::string& url);
    void Back();
    void Forward();
    void Reload();

    // The page view once created (null before, and where there is none).
    PageView* View() const;

    // Every navigation before it happens; true cancels it.
    std::function<bool(const PageNavigation& navigation)> OnBeforeNavigate;
    // A page finished loading (ok false: it failed).
    std::function<void(bool ok)> OnLoadFinished;

  private:
    // Said in place of the page when there can be none.
    void ShowNotice(const char* text);
    std::unique_ptr<PageView> view_;
    bool unavailable_ = false;
};

}  // namespace velmo
