#pragma once
// The player's position and volume slider: a ghost-thumb slider whose track is tiled
// from two skin tiles with end caps of Border pixels, one tile before the thumb and one
// after it (see core/gfx/TrackTiling.h), and which keeps its thumb at the same value
// when the window stretches it.

#include "core/gfx/TRect.h"
#include "ui/controls/TDDSliderBlend.h"

namespace velmo {

class TDDSliderBlendEx : public TDDSliderBlend {
    Q_OBJECT
  public:
    explicit TDDSliderBlendEx(QWidget* parent = nullptr);

    const TSkinRect& TileA() const { return tileA_; }
    const TSkinRect& TileB() const { return tileB_; }
    void SetTileA(const TSkinRect& tile);
    void SetTileB(const TSkinRect& tile);
    int Border() const { return border_; }
    void SetBorder(std::uint8_t border);

  protected:
    void Draw(TDDBitmap32& frame) override;
    void Resized() override;

  private:
    void DrawTiledThumb(TDDBitmap32& frame) const;

    TSkinRect tileA_{0, 0, 25, 25};
    TSkinRect tileB_{0, 0, 25, 25};
    std::uint8_t border_ = 0;
};

}  // namespace velmo
