#pragma once
// One skin element's attributes read as the loader reads them: each by its exact name,
// converted by its type just before use (so an element applied part-way keeps what came
// before a bad value), with image names resolved against the skin folder.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/skin/SkinFileReader.h"
#include "core/skin/SkinValues.h"

namespace velmo {

class SkinImagePrefetch;
class TDDBitmap32;

class SkinAttributes {
  public:
    // `prefetched`, when given, may hold the element's image decoded ahead. With an
    // `imageScale` of 2 the images are taken from their "@2x" files where the skin has
    // them.
    SkinAttributes(const SkinElement& element, std::string skinFolder,
                   SkinImagePrefetch* prefetched = nullptr, int imageScale = 1)
        : element_(element),
          folder_(std::move(skinFolder)),
          prefetched_(prefetched),
          imageScale_(imageScale) {}

    const std::string& Name() const { return element_.name; }
    // The "id" attribute, lower-cased (ids are compared without regard to case).
    std::string Id() const;

    std::string_view Text(std::string_view name) const { return element_.Attr(name); }
    std::int16_t Int(std::string_view name) const { return SkinInt(Text(name)); }
    std::uint8_t Byte(std::string_view name) const { return SkinByte(Text(name)); }
    bool Bool(std::string_view name) const { return SkinBool(Text(name)); }
    TSkinRect Rect(std::string_view name) const { return SkinRectValue(Text(name)); }
    // Throws SkinError for a colour that is absent or malformed.
    TColor Color(std::string_view name) const { return SkinColor(Text(name)); }
    Anchors Align(bool stretchable) const { return AnchorsForAlign(Text("align"), stretchable); }
    // The skin folder followed by the "filename" value, unchanged.
    std::string ImagePath() const { return folder_ + std::string(Text("filename")); }
    // Loads the image at ImagePath() into `image` as TDDBitmap32::LoadFromFile does
    // (throwing GfxError when it cannot), or takes it decoded ahead. At an image scale of
    // 2 its "@2x" file is taken instead where there is one that loads (the image then has
    // scale 2); the rectangles of the element stay in skin units either way.
    void LoadImage(TDDBitmap32& image) const;

  private:
    const SkinElement& element_;
    std::string folder_;
    SkinImagePrefetch* prefetched_ = nullptr;
    int imageScale_ = 1;
};

// The image scale a skin is loaded at for screens whose highest device pixel ratio is
// `ratio`: 2 from 1.5 on, else 1.
int SkinImageScale(double ratio);

// Where the image at `path` drawn at twice the size lies: "name@2x.ext" beside it.
std::string HighDensityImagePath(const std::string& path);

// The installed skins: the names of the folders below `programFolder` + "skin/" that do
// not begin with ".", sorted by name so the menu is the same on every file system.
std::vector<std::string> InstalledSkinNames(const std::string& programFolder);

}  // namespace velmo
