#pragma once
// Minweb, the share window's browser. The web engine (its processes and tens of
// megabytes) starts only when the browser is first needed, so a user who never opens the
// share window never pays for it. Until then this is an empty area of the window.

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QWebEngineProfile;
class QWebEngineView;

namespace velmo {

class SharePage;

class ShareBrowser : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* kUserAgent = "DIVEZUROD";

    explicit ShareBrowser(QWidget* parent = nullptr);
    ~ShareBrowser() override;

    // Creates the web view once; later calls do nothing. False in a build without one.
    bool Create();
    bool Created() const;

    // Opens an address, creating the view first.
    void Navigate(const std::string& url);
    void Back();
    void Forward();
    void Reload();

    // The page and view once created (null before, and without the web engine).
    SharePage* Page() const;
    QWebEngineView* View() const;

    // The address of every navigation before it happens; true cancels it.
    std::function<bool(const std::string& url)> OnBeforeNavigate;
    // A page finished loading (ok false: it failed).
    std::function<void(bool ok)> OnLoadFinished;

  private:
    // Said in place of the page when the web engine cannot start here.
    void ShowRootNotice();
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace velmo
