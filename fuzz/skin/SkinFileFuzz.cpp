// Feeds arbitrary bytes to the skin.xml walk and reads every attribute of every element
// it hands on through every conversion, as the element handlers would. A malformed skin
// may raise the loader's own error (SkinError) and nothing else.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/skin/SkinAttributes.h"
#include "core/skin/SkinError.h"
#include "core/skin/SkinFileReader.h"

namespace {

class ConvertEverything : public velmo::SkinVisitor {
  public:
    void ApplyWindow(velmo::SkinWindowId, const velmo::SkinElement& e) override { Convert(e); }
    void ApplyControl(velmo::SkinWindowId, const velmo::SkinElement& e) override { Convert(e); }

  private:
    static void Convert(const velmo::SkinElement& e) {
        const velmo::SkinAttributes a(e, "/skin/");
        volatile std::uint64_t sink = a.Id().size() + a.ImagePath().size();
        sink = sink + a.Align(true) + a.Align(false);
        for (const auto& [name, value] : e.attributes) {
            sink = sink + static_cast<std::uint16_t>(a.Int(name)) + a.Byte(name) + a.Bool(name);
            const velmo::TSkinRect r = a.Rect(name);
            sink = sink + static_cast<std::uint32_t>(r.x + r.y + r.w + r.h);
            try {
                sink = sink + a.Color(name);
            } catch (const velmo::SkinError&) {
            }
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ConvertEverything visitor;
    velmo::WalkSkinText(std::string_view(reinterpret_cast<const char*>(data), size), visitor);
    return 0;
}
