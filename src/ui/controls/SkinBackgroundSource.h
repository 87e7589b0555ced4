#pragma once
// What a skinned control needs from the form it sits on to paint its backdrop: the form's
// rendered background (frame and interior), which the control copies behind its own
// sprites. The skinned form implements this; a control on any other parent has no
// backdrop and shows black where its sprites are transparent.

namespace velmo {

class TDDBitmap32;

class SkinBackgroundSource {
  public:
    virtual ~SkinBackgroundSource() = default;
    // The background bitmap in the form's coordinates, or null when the form has none.
    virtual const TDDBitmap32* SkinBackground() const = 0;
    // Pixels per skin unit of the form's skin images and background (see TDDBitmap32),
    // which the controls on it compose their pictures at.
    virtual int SkinScale() const { return 1; }
};

}  // namespace velmo
