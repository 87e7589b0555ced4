#include "webview/SharePage.h"

#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <cctype>
#include <string_view>

namespace velmo {

namespace {

// A player link reaches the page's navigation check as a QUrl, and QUrl reads the Base64
// payload after "velmo://" as a host name: it lower-cases it, or finds it invalid and
// gives no text at all. So the page itself hands every player link over inside a second
// one that keeps it whole: "velmo:" + the link percent-encoded. Clicks on links are taken
// as they happen; scripts that set the address are caught by the navigation event.
constexpr const char* kWrapPlayerLinks = R"js(
(function () {
  'use strict';
  function isPlayerLink(url) { return /^velmo/i.test(url) && !/^velmo:velmo/i.test(url); }
  function handOver(url) { window.location.href = 'velmo:' + encodeURIComponent(url); }
  document.addEventListener('click', function (event) {
    var target = event.target;
    var link = target && target.closest ? target.closest('a[href]') : null;
    if (!link || !isPlayerLink(link.getAttribute('href'))) return;
    event.preventDefault();
    handOver(link.getAttribute('href'));
  }, true);
  if (window.navigation) {
    window.navigation.addEventListener('navigate', function (event) {
      var url = event.destination.url;
      if (!isPlayerLink(url) || !event.cancelable) return;
      event.preventDefault();
      handOver(url);
    });
  }
})();
)js";

constexpr std::string_view kHandOverPrefix = "velmo:";

bool IsHandedOver(const std::string& text) {
    if (text.size() < 11)
        return false;
    std::string head = text.substr(0, 11);
    for (char& c : head)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head == "velmo:velmo";
}

// The address as text. A QUrl that could not read it keeps the source in its error.
std::string AddressText(const QUrl& url) {
    if (url.isValid())
        return QUrl::fromPercentEncoding(url.toEncoded()).toStdString();
    const QString error = url.errorString();
    const QString mark = QStringLiteral("source was \"");
    const qsizetype from = error.indexOf(mark);
    if (from < 0)
        return {};
    const qsizetype start = from + mark.size();
    const qsizetype end = error.indexOf(QStringLiteral("\";"), start);
    return error.mid(start, end < 0 ? -1 : end - start).toStdString();
}

}  // namespace

SharePage::SharePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    QWebEngineScript script;
    script.setName("velmo-links");
    script.setSourceCode(kWrapPlayerLinks);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    scripts().insert(script);
}

// Qt 6.4 does not say whether the user started a navigation (a script's click on a link
// arrives as a link click), only which frame asked and how; the window judges the rest.
bool SharePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    PageNavigation navigation;
    navigation.url = AddressText(url);
    if (IsHandedOver(navigation.url))
        navigation.url.erase(0, kHandOverPrefix.size());
    navigation.pageUrl = this->url().toString(QUrl::FullyEncoded).toStdString();
    navigation.mainFrame = isMainFrame;
    navigation.redirect = type == NavigationTypeRedirect;
    if (OnBeforeNavigate && OnBeforeNavigate(navigation))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage* SharePage::createWindow(WebWindowType) {
    return nullptr;
}

}  // namespace velmo
