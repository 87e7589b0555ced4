/*
 * Turns a plain QLabel into a link. Colours are kept in skin form and converted into the palette's
 * WindowText and Window roles. Entering applies the active pair with underline, and leaving
 * restores the normal pair. A click needs a left press and a left release inside the label; it
 * raises OnClick, then hands the trimmed address to the desktop's URL handler and skips a blank
 * one.
 */
#include "ui/controls/TDDLinkLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include "core/base/Text.h"
#include "core/online/ServerAddress.h"

namespace velmo {

namespace {

// Every label in the player sets its own caption and address; the default is the home
// page of the product's web server.
std::string HomePage() {
    return std::string("http://") + kDefaultServerHost + "/";
}

// Builds an opaque QColor from the red, green and blue parts only, after ColorToColor32 resolves
// system colours.
QColor ToQColor(TColor color) {
    const TColor32 c = ColorToColor32(color);
    return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)),
                  static_cast<int>(BlueOf(c)));
}

constexpr TColor kBlue = 0xFF0000;
constexpr TColor kRed = 0x0000FF;

}  // namespace

TDDLinkLabel::TDDLinkLabel(QWidget* parent)
    : QLabel(parent),
      url_(HomePage()),
      normalColor_(kBlue),
      activeColor_(kRed),
      normalBackColor_(clBtnFace),
      activeBackColor_(clBtnFace) {
    // The caption starts as the address; SetURL later changes only the address, not the text.
    setText(QString::fromStdString(url_));
    setCursor(Qt::PointingHandCursor);
    // Without auto-fill the palette's Window colour would not be painted behind the text.
    setAutoFillBackground(true);  // opaque
    ShowLook(normalColor_, normalBackColor_, false);
}

void TDDLinkLabel::SetURL(const std::string& url) {
    url_ = url;
    repaint();
}

// Applied at once even while hovering; leaving reapplies it through ShowLook.
void TDDLinkLabel::SetNormalColor(TColor color) {
    normalColor_ = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    setPalette(p);
    repaint();
}

void TDDLinkLabel::SetNormalBackColor(TColor color) {
    normalBackColor_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(color));
    setPalette(p);
    repaint();
}

void TDDLinkLabel::ShowLook(TColor text, TColor back, bool underline) {
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(text));
    p.setColor(QPalette::Window, ToQColor(back));
    setPalette(p);
    repaint();
}

void TDDLinkLabel::mousePressEvent(QMouseEvent* event) {
    // A press with another button clears pressed_, which cancels a pending left press.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TDDLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        Click();
}

void TDDLinkLabel::Click() {
    if (OnClick)
        OnClick(this);
    // Trimming makes an address of only spaces open nothing; fromUserInput also accepts an address
    // without a scheme.
    const std::string address = Trim(url_);
    if (!address.empty())
        QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(address)));
}

void TDDLinkLabel::enterEvent(QEnterEvent*) {
    if (OnMouseEnter)
        OnMouseEnter(this);
    ShowLook(activeColor_, activeBackColor_, true);
}

void TDDLinkLabel::leaveEvent(QEvent*) {
    if (OnMouseLeave)
        OnMouseLeave(this);
    ShowLook(normalColor_, normalBackColor_, false);
}

}  // namespace velmo
