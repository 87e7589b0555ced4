#pragma once
// The 32-bit off-screen bitmap every skinned control paints through: Width x Height
// TColor32 pixels (straight alpha), rows top to bottom without padding, so the bytes of
// a pixel are B, G, R, A and the ui layer can wrap them as a QImage without copying.
// A control composes its picture here (backdrop, then sprites blended with DrawTo) and
// copies the result to the screen.
//
// The primitive drawing operations (fills, lines, pixels) take coordinates the caller
// keeps inside the bitmap; anything outside is dropped rather than written past the
// storage. The transfers (DrawTo, StretchDrawTo, CopyTo) clip against both bitmaps.
//
// High-density screens: a bitmap has a scale, the number of pixels a skin unit is across
// (1 unless set; a skin's "name@2x.png" images and the pictures composed from them have
// 2). Width, Height and the pixel operations (Row, PixelAt, SetPixel, the lines, Clear)
// count pixels; the transfers and FillRect take skin units and place the pixels
// themselves, resampling a source of another scale (smoothly: blended neighbours going
// up, the mean of each unit's pixels going down). At scale 1 both are the same.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/gfx/Color32.h"
#include "core/gfx/ImageDecoding.h"
#include "core/gfx/TDDCustomMap.h"
#include "core/gfx/TRect.h"

namespace velmo {

class TDDBitmap32 : public TDDCustomMap {
  public:
    TDDBitmap32();
    TDDBitmap32(int width, int height);
    ~TDDBitmap32() override;
    TDDBitmap32(const TDDBitmap32&) = delete;
    TDDBitmap32& operator=(const TDDBitmap32&) = delete;

    bool IsEmpty() const override;

    // Master opacity used by DrawTo without an explicit opacity; only the low byte
    // takes part in drawing. Setting a different value notifies the change.
    std::uint32_t Opacity() const { return opacity_; }
    void SetOpacity(std::uint32_t opacity);

    // Pixels per skin unit across (1 or more). Setting it keeps the pixels.
    int Scale() const { return scale_; }
    void SetScale(int scale) { scale_ = scale < 1 ? 1 : scale; }
    // The size in skin units.
    int UnitWidth() const { return Width() / scale_; }
    int UnitHeight() const { return Height() / scale_; }
    TRect UnitBounds() const { return {0, 0, UnitWidth(), UnitHeight()}; }

    // ---- Pixels -------------------------------------------------------------------
    TColor32* Bits() { return bits_.get(); }
    const TColor32* Bits() const { return bits_.get(); }
    TColor32* Row(int y) { return bits_.get() + static_cast<std::size_t>(y) * Width(); }
    const TColor32* Row(int y) const { return bits_.get() + static_cast<std::size_t>(y) * Width(); }
    TColor32* PixelAt(int x, int y) { return Row(y) + x; }
    const TColor32* PixelAt(int x, int y) const { return Row(y) + x; }
    // The pixel at (x, y); 0 outside the bitmap.
    TColor32 Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor32 color);
    TRect Bounds() const { return {0, 0, Width(), Height()}; }

    // ---- Loading and copying ----------------------------------------------------------
    // ".png" (any case) through the PNG decoder, anything else as BMP (opaque). Throws
    // GfxError when the file is missing or cannot be decoded; the bitmap is then left
    // as it was.
    void LoadFromFile(const std::string& fileName);
    // Same size, pixels and scale as `source` (alpha included) and its Opacity; null
    // empties.
    void Assign(const TDDBitmap32* source);
    // Takes a decoded image's size and pixels.
    void Assign(const DecodedImage& image);
    // Takes `loaded`'s size and pixels without copying them, leaving it empty; the
    // opacity stays, as after LoadFromFile. A bitmap loaded on another thread is handed
    // over so: the pixels of a window's frame are most of the cost of loading it. The
    // scale comes along.
    void TakeImage(TDDBitmap32& loaded);

    // The persisted form: Width, Height (int32, little-endian), then the pixels.
    std::string SaveData() const;
    // Throws GfxError when the data is shorter than its header says.
    void LoadData(std::string_view data);

    // ---- Primitive drawing ------------------------------------------------------------
    void Clear(TColor32 color);
    void FillAlpha(std::uint8_t alpha);
    // Right and bottom exclusive; in skin units.
    void FillRect(int x1, int y1, int x2, int y2, TColor32 color);
    // Both ends included; nothing when x2 < x1 (y2 < y1).
    void DrawHorzLine(int x1, int y, int x2, TColor32 color);
    void DrawVertLine(int x, int y1, int y2, TColor32 color);
    void DrawLine(int x1, int y1, int x2, int y2, TColor32 color, bool includeLast);
    void MoveTo(int x, int y);
    void LineTo(int x, int y, TColor32 color);
    int PenX() const { return penX_; }
    int PenY() const { return penY_; }

    // ---- Transfers onto another bitmap ---------------------------------------------------
    // Positions and rectangles are in skin units of the bitmap they belong to.
    // Blends `srcRect` of this bitmap onto `dst` at (x, y) with per-pixel alpha and the
    // master opacity (this bitmap's Opacity when not given). Nothing when either bitmap
    // is empty or the opacity's low byte is 0.
    void DrawTo(TDDBitmap32& dst, int x, int y, const TRect& srcRect) const;
    void DrawTo(TDDBitmap32& dst, int x, int y, const TRect& srcRect, std::uint32_t opacity) const;
    // The whole bitmap into `dstRect`: at its own size this is the blended block
    // transfer; at any other size the nearest source pixels replace the destination
    // (opacity 255) or are blended with the opacity (1 .. 254).
    void StretchDrawTo(TDDBitmap32& dst, const TRect& dstRect, std::uint32_t opacity) const;
    // Copies `srcRect` to `dst` at (x, y) replacing the pixels, alpha included, clipped
    // like DrawTo. For backdrops and frames, which are copied, not blended.
    void CopyTo(TDDBitmap32& dst, int x, int y, const TRect& srcRect) const;

  protected:
    void Reallocate(int& width, int& height, int newWidth, int newHeight) override;

  private:
    // The transfers between bitmaps of one scale, in pixels.
    void DrawPixelsTo(TDDBitmap32& dst, int x, int y, const TRect& srcRect,
                      std::uint32_t master) const;
    void CopyPixelsTo(TDDBitmap32& dst, int x, int y, const TRect& srcRect) const;
    // `part` (skin units, inside the bitmap) at `scale`, resampled.
    void Resample(const TRect& part, int scale, TDDBitmap32& into) const;

    struct FreeDeleter {
        void operator()(TColor32* p) const { std::free(p); }
    };
    void PlotClipped(int x, int y, TColor32 color);

    std::unique_ptr<TColor32[], FreeDeleter> bits_;
    // Storage TakeImage hands to Reallocate for the size it sets.
    std::unique_ptr<TColor32[], FreeDeleter> adopted_;
    std::uint32_t opacity_ = 255;
    int scale_ = 1;
    int penX_ = 0;
    int penY_ = 0;
};

}  // namespace velmo
