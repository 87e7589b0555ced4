#pragma once
// The lyric window's scrolling lyric panel. The owner hands it the lyric text, the track
// length and, on every refresh tick, the playback position; the line whose time has come
// is highlighted in the vertical middle and the list rises smoothly between line times.
// The current line's text is published as LrcCurrText for the desktop lyrics.
//
// The lines are rendered into an off-screen lyric image as tall as the whole lyric plus
// one control height; a position update only copies that image at a new vertical offset,
// and the image is redrawn when the current line changes or something invalidates it (new
// lyric, font, size). A redraw draws only the lines that can show before the next one, and
// a huge lyric keeps only that band of the image. The arithmetic is in
// core/lyrics/LrcRender.h.

#include <cstdint>
#include <functional>
#include <string>

#include "core/gfx/Color32.h"
#include "core/lyrics/LrcRender.h"
#include "core/lyrics/LyricHandle.h"
#include "ui/controls/SkinnedWidget.h"
#include "ui/gfx/TDDBitmapEx32.h"

namespace velmo {

class TDDLrcShow : public SkinnedWidget {
    Q_OBJECT
  public:
    // The line appended at the track's end, so that the last lyric line scrolls too.
    static constexpr const char* kClosingLine = "Velmo 分享音乐 分享快乐";

    explicit TDDLrcShow(QWidget* parent = nullptr);
    ~TDDLrcShow() override;

    // Extra pixels between lines; used from the next redraw on.
    int LrcSpace() const { return lrcSpace_; }
    void SetLrcSpace(std::uint8_t space) { lrcSpace_ = space; }
    // A new lyric (UTF-8 LRC text): parsed and sorted; the offset becomes the lyric's own
    // "offset" header. Shown from the next position update.
    const std::string& Lrc() const { return lrc_; }
    void SetLrc(const std::string& text);
    // Playback position in ms: the display follows at once.
    int PosTime() const { return posTime_; }
    void SetPosTime(std::int32_t ms);
    // Track length in ms: appends the closing line with that time (each call appends one).
    int LengthTime() const { return lengthTime_; }
    void SetLengthTime(std::int32_t ms);
    // Colours as skins give them (0x00BBGGRR). Lines already drawn take a new colour at
    // the next redraw.
    TColor BGColor() const { return bgColor_; }
    void SetBGColor(TColor color);
    TColor LrcCurrColor() const { return lrcCurrColor_; }
    void SetLrcCurrColor(TColor color);
    TColor LrcColor() const { return lrcColor_; }
    void SetLrcColor(TColor color);
    // Milliseconds taken from every line time (positive: lines come earlier).
    int LrcOffset() const { return lrcOffset_; }
    void SetLrcOffset(std::int32_t ms);
    // The current line's text (one space for an empty line); it keeps its last value
    // while no line is current.
    const std::string& LrcCurrText() const { return lrcCurrText_; }
    const std::string& LrcFontName() const { return lrcFontName_; }
    void SetLrcFontName(const std::string& name);
    int LrcFontSize() const { return lrcFontSize_; }
    // In points.
    void SetLrcFontSize(int points);

    // Milliseconds from the position last set until the current line changes, if the
    // position runs on; -1 when no line follows.
    int MsUntilNextLine() const;
    // Raised when the lyric, its offset or its closing line change, so that whoever
    // waits for the next line asks again.
    std::function<void()> OnLinesChanged;

    const TLyricHandle& Lyric() const { return lyric_; }
    // The index of the highlighted line as of the last position update (-1 none).
    int CurrentIndex() const { return lastIndex_; }
    // How many times the lyric image has been drawn, and how many rows of it are kept;
    // for tests and measurements.
    int ImageRedraws() const { return imageRedraws_; }
    int ImageRows() const { return image_.Height(); }

  protected:
    void Draw(TDDBitmap32& frame) override;
    void Resized() override;

  private:
    TLrcRenderParams RenderParams() const;
    // Works out the current line and the image offset for the present position; a change
    // of the current line (or the redraw flag) publishes its text and marks the lyric
    // image for redrawing.
    void UpdateState();
    // Draws the lines that can show until the current line changes into the lyric image.
    void RedrawImage();
    void RepaintNow();
    void FontChanged();

    TLyricHandle lyric_;
    TDDBitmapEx32 image_;
    TLrcImageBand band_;   // the rows drawn, in rows of the whole lyric image
    int imageOrigin_ = 0;  // the row of the whole image that image_ starts with
    TLrcLayout layout_;

    std::uint8_t lrcSpace_ = 0;
    std::string lrc_;
    std::int32_t posTime_ = 0;
    std::int32_t lengthTime_ = 0;
    TColor bgColor_ = 0;
    TColor lrcCurrColor_ = 0;
    TColor lrcColor_ = 0;
    std::int32_t lrcOffset_ = 0;
    std::string lrcCurrText_;
    std::string lrcFontName_;
    int lrcFontSize_ = 0;

    int lastIndex_ = 0;
    bool redrawNeeded_ = true;
    bool imageStale_ = true;
    int imageRedraws_ = 0;
    int textHeight_ = 0;  // of "S" in the lyric font
};

}  // namespace velmo
