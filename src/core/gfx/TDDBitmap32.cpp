// Storage, loading and persistence of TDDBitmap32. Drawing lives in BitmapPrimitives.cpp
// and BitmapTransfers.cpp.

#include "core/gfx/TDDBitmap32.h"

#include <algorithm>
#include <cstring>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/gfx/GfxError.h"

namespace velmo {

namespace {

// BeginUpdate/EndUpdate around a group of changes that ends with one Changed.
class [[nodiscard]] UpdateBracket {
  public:
    explicit UpdateBracket(TDDNotifiablePersistent& target) : target_(target) {
        target_.BeginUpdate();
    }
    // Runs on every exit, including a throw from SetSize, so the update count always returns to
    // what it was.
    ~UpdateBracket() { target_.EndUpdate(); }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

  private:
    TDDNotifiablePersistent& target_;
};

// Little-endian: the low byte is written first.
void PutInt32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

// Reads four bytes starting at `at`; the caller has checked they exist.
std::uint32_t GetInt32(std::string_view in, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

}  // namespace

TDDBitmap32::TDDBitmap32() = default;

TDDBitmap32::TDDBitmap32(int width, int height) {
    SetSize(width, height);
}

TDDBitmap32::~TDDBitmap32() {
    // Waits for whoever holds the lock; nobody is notified of a dying bitmap.
    Lock();
    bits_.reset();
    Unlock();
}

// The old storage is freed and the size zeroed first, so a failed allocation leaves a 0 x 0 bitmap
// before the throw.
void TDDBitmap32::Reallocate(int& width, int& height, int newWidth, int newHeight) {
    bits_.reset();
    width = 0;
    height = 0;
    // Storage adopted from TakeImage is taken with the requested size and is not allocated again.
    if (adopted_) {
        bits_ = std::move(adopted_);
        width = newWidth;
        height = newHeight;
        return;
    }
    // A zero side leaves bits_ null with that size recorded, which IsEmpty reports as empty.
    if (newWidth > 0 && newHeight > 0) {
        // calloc hands out zeroed pages, and says so instead of throwing when it cannot.
        void* storage =
            std::calloc(static_cast<std::size_t>(newWidth) * newHeight, sizeof(TColor32));
        if (storage == nullptr)
            throw GfxError("Can't allocate DIB handle");
        bits_.reset(static_cast<TColor32*>(storage));
    }
    width = newWidth;
    height = newHeight;
}

bool TDDBitmap32::IsEmpty() const {
    return TDDCustomMap::IsEmpty() || bits_ == nullptr;
}

// Setting the same value again sends no notification.
void TDDBitmap32::SetOpacity(std::uint32_t opacity) {
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    Changed();
}

TColor32 TDDBitmap32::Pixel(int x, int y) const {
    if (IsEmpty() || !Bounds().Contains(x, y))
        return 0;
    return *PixelAt(x, y);
}

void TDDBitmap32::SetPixel(int x, int y, TColor32 color) {
    PlotClipped(x, y, color);
}

// Decoding finishes before Assign touches the bitmap, so a throw leaves it unchanged.
void TDDBitmap32::LoadFromFile(const std::string& fileName) {
    const std::optional<std::string> bytes = ReadFileBytes(fileName);
    if (!bytes)
        throw GfxError("Cannot open file \"" + fileName + "\"");
    const bool png = LowerAscii(ExtractFileExt(fileName)) == ".png";
    DecodeResult result = png ? DecodePng(*bytes) : DecodeBmp(*bytes);
    if (!result.image)
        throw GfxError(result.error + " (" + fileName + ")");
    Assign(*result.image);
}

void TDDBitmap32::Assign(const TDDBitmap32* source) {
    if (source != this) {
        UpdateBracket bracket(*this);
        // An empty source still passes on its size, such as 5 x 0; a null source gives 0 x 0.
        if (source == nullptr || source->IsEmpty()) {
            SetSize(source ? source->Width() : 0, source ? source->Height() : 0);
        } else {
            SetSize(source->Width(), source->Height());
            // SetSize has just made storage for exactly Width x Height pixels, which matches the
            // source.
            std::memcpy(bits_.get(), source->bits_.get(),
                        static_cast<std::size_t>(Width()) * Height() * sizeof(TColor32));
        }
        if (source != nullptr) {
            opacity_ = source->opacity_;
            scale_ = source->scale_;
        }
    }
    // This runs after the bracket closes, so one notification covers the resize and the copy,
    // unless an outer bracket is open; it also runs for self-assignment.
    Changed();
}

void TDDBitmap32::Assign(const DecodedImage& image) {
    {
        UpdateBracket bracket(*this);
        SetSize(image.width, image.height);
        if (!IsEmpty()) {
            // Copies no more than the image supplies; any pixels beyond that keep what the storage
            // held.
            const std::size_t count =
                std::min(static_cast<std::size_t>(Width()) * Height(), image.pixels.size());
            std::copy_n(image.pixels.data(), count, bits_.get());
        }
    }
    Changed();
}

void TDDBitmap32::TakeImage(TDDBitmap32& loaded) {
    if (&loaded == this)
        return;
    {
        UpdateBracket bracket(*this);
        // The size is read before `loaded` is emptied below; an empty source counts as 0 x 0.
        const int width = loaded.IsEmpty() ? 0 : loaded.Width();
        const int height = loaded.IsEmpty() ? 0 : loaded.Height();
        std::unique_ptr<TColor32[], FreeDeleter> pixels = std::move(loaded.bits_);
        scale_ = loaded.scale_;
        // `loaded` then sends its own change and resize notifications.
        loaded.MakeEmpty();
        // At the same size the buffer is swapped in without SetSize, so OnResize does not fire.
        if (width == Width() && height == Height()) {
            bits_ = std::move(pixels);
        } else {
            // SetSize passes adopted_ to Reallocate, so the pixels move without a copy.
            adopted_ = width > 0 ? std::move(pixels) : nullptr;
            SetSize(width, height);
        }
    }
    Changed();
}

// An 8-byte header followed by 4 bytes per pixel; an empty bitmap writes only the header. Example:
// 2 x 1 gives 16 bytes.
std::string TDDBitmap32::SaveData() const {
    std::string out;
    PutInt32(out, static_cast<std::uint32_t>(Width()));
    PutInt32(out, static_cast<std::uint32_t>(Height()));
    if (!IsEmpty()) {
        const std::size_t count = static_cast<std::size_t>(Width()) * Height();
        out.reserve(out.size() + count * 4);
        for (std::size_t i = 0; i < count; ++i)
            PutInt32(out, bits_[i]);
    }
    return out;
}

void TDDBitmap32::LoadData(std::string_view data) {
    if (data.size() < 8)
        throw GfxError("Bitmap data is truncated");
    // Negative header values count as 0.
    const int width = std::max(static_cast<std::int32_t>(GetInt32(data, 0)), 0);
    const int height = std::max(static_cast<std::int32_t>(GetInt32(data, 4)), 0);
    const std::uint64_t count =
        width > 0 && height > 0 ? static_cast<std::uint64_t>(width) * height : 0;
    // The count is 64-bit so width x height cannot overflow. Example: 3 x 2 needs 24 bytes after
    // the header. The check throws before SetSize, so the bitmap stays as it was.
    if (count > (data.size() - 8) / 4)
        throw GfxError("Bitmap data is truncated");
    {
        UpdateBracket bracket(*this);
        SetSize(width, height);
        for (std::uint64_t i = 0; i < count; ++i)
            bits_[i] = GetInt32(data, 8 + 4 * i);
    }
    Changed();
}

}  // namespace velmo
