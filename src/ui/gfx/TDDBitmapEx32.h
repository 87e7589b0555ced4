#pragma once
// A TDDBitmap32 that can write and measure text: a font and a font colour of its own,
// and text drawn with QPainter straight onto the bitmap's pixels. The playlist view draws
// its rows with it.

#include <QFont>
#include <QSize>

#include <string>

#include "core/gfx/Color32.h"
#include "core/gfx/TDDBitmap32.h"

namespace velmo {

class TDDBitmapEx32 : public TDDBitmap32 {
  public:
    TDDBitmapEx32();
    TDDBitmapEx32(int width, int height);

    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font) { font_ = font; }
    // A colour as skins and labels give it (0x00BBGGRR or a system colour).
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor color) { fontColor_ = color; }

    // Width and height of `text` (UTF-8) set on one line in the font. An empty bitmap
    // measures on a shared 8 x 8 bitmap and counts every "\r\n" as a line break: the
    // height is multiplied by the number of lines and the width grows by 2 per break.
    QSize TextSize(const std::string& text) const;
    int TextWidth(const std::string& text) const { return TextSize(text).width(); }

    // Writes `text` with its cell's top-left at (x, y), in the font colour, without a
    // background and without clipping beyond the bitmap's edges.
    void DrawText(int x, int y, const std::string& text);

  private:
    QFont font_;
    TColor fontColor_ = clWindowText;
};

}  // namespace velmo
