#pragma once
// A text label that opens a web address when clicked, underlined and recoloured while
// the pointer is over it. Colours are given as skins give them (0x00BBGGRR or a system
// colour). The about box and the empty-playlist panel use it.

#include <QLabel>

#include <string>

#include "core/gfx/Color32.h"
#include "ui/controls/ControlEvents.h"

namespace velmo {

class TDDLinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TDDLinkLabel(QWidget* parent = nullptr);

    const std::string& URL() const { return url_; }
    void SetURL(const std::string& url);

    TColor NormalColor() const { return normalColor_; }
    TColor ActiveColor() const { return activeColor_; }
    TColor NormalBackColor() const { return normalBackColor_; }
    TColor ActiveBackColor() const { return activeBackColor_; }
    // The text colour; shown at once.
    void SetNormalColor(TColor color);
    // The background colour; shown at once.
    void SetNormalBackColor(TColor color);
    // The colours while the pointer is over the label; used from the next hover on.
    void SetActiveColor(TColor color) { activeColor_ = color; }
    void SetActiveBackColor(TColor color) { activeBackColor_ = color; }

    // Raised by a click before the address is opened.
    NotifyEvent OnClick;
    NotifyEvent OnMouseEnter;
    NotifyEvent OnMouseLeave;

  private:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    void ShowLook(TColor text, TColor back, bool underline);
    void Click();

    std::string url_;
    TColor normalColor_;
    TColor activeColor_;
    TColor normalBackColor_;
    TColor activeBackColor_;
    bool pressed_ = false;
};

}  // namespace velmo
