// The "window" element: the frame image, the size limits and size, the nine frame pieces,
// the interior colour and the shape cut from the corners; or the size limits and size
// alone, which reads no image.

#include "ui/skin/SkinElements.h"
#include "ui/windows/SkinnedWindow.h"

namespace velmo {

void ApplyWindowSize(TSkinnedWindow& window, const SkinAttributes& a) {
    const QRect work = window.WorkArea();
    window.SetSizeLimits(SkinSizeLimits(a.Int("minw"), a.Int("minh"), a.Int("maxw"), a.Int("maxh"),
                                        work.width(), work.height()));
    window.SetClientWidth(a.Int("w"));
    window.SetClientHeight(a.Int("h"));
}

void ApplyWindowElement(TSkinnedWindow& window, const SkinAttributes& a) {
    TDDWindow& frame = *window.DDWindow1;
    // Presses on the frame reach the window itself, which drags.
    frame.setEnabled(false);
    a.LoadImage(frame.Image());
    ApplyWindowSize(window, a);
    FramePieces& p = frame.Pieces();
    p.TL = a.Rect("tl");
    p.SetTM(a.Rect("tm"));
    p.TR = a.Rect("tr");
    p.BL = a.Rect("bl");
    p.SetBM(a.Rect("bm"));
    p.BR = a.Rect("br");
    p.SetLM(a.Rect("lm"));
    p.RM = a.Rect("rm");
    p.TC = a.Rect("tc");
    frame.SetColor(a.Color("bgcolor"));
    frame.BuildShape(true);
}

}  // namespace velmo
