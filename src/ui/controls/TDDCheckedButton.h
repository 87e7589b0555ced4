#pragma once
// A two-state skinned button (play/pause, mute, the window toggles): while Checked and
// enabled it shows its three checked pictures instead of the plain ones. A disabled
// button always shows its unchecked normal picture; there is no disabled picture.

#include "ui/controls/TDDButton.h"

namespace velmo {

class TDDCheckedButton : public TDDButton {
    Q_OBJECT
  public:
    explicit TDDCheckedButton(QWidget* parent = nullptr);

    int CheckedX() const { return checkedX_; }
    int CheckedY() const { return checkedY_; }
    int CheckedPX() const { return checkedPX_; }
    int CheckedPY() const { return checkedPY_; }
    int CheckedHX() const { return checkedHX_; }
    int CheckedHY() const { return checkedHY_; }
    void SetCheckedX(std::int16_t v);
    void SetCheckedY(std::int16_t v);
    void SetCheckedPX(std::int16_t v);
    void SetCheckedPY(std::int16_t v);
    void SetCheckedHX(std::int16_t v);
    void SetCheckedHY(std::int16_t v);

    bool Checked() const { return checked_; }
    // Stores and repaints at once, also when the value is unchanged.
    void SetChecked(bool checked);

  protected:
    void Draw(TDDBitmap32& frame) override;

  private:
    std::int16_t checkedX_ = 0;
    std::int16_t checkedY_ = 0;
    std::int16_t checkedPX_ = 0;
    std::int16_t checkedPY_ = 0;
    std::int16_t checkedHX_ = 0;
    std::int16_t checkedHY_ = 0;
    bool checked_ = false;
};

}  // namespace velmo
