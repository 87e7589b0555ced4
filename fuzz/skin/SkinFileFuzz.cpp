// Feeds arbitrary bytes to the skin.xml walk and reads every attribute of every element
// it hands on through every conversion, as the element handlers would. A malformed skin
// may raise the loader's own error (SkinError) and nothing else. The same bytes as the
// about box reads them: the skin's description, whose links open only web and mail
// addresses.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/skin/SkinAttributes.h"
#include "core/skin/SkinError.h"
#include "core/skin/SkinFileReader.h"
#include "core/skin/SkinInfo.h"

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

// A link target is nothing or an address whose scheme is http, https or mailto.
void CheckLink(const std::string& text, bool email) {
    const std::string target = velmo::SkinLinkTarget(text, email);
    std::string scheme;
    for (char c : target.substr(0, target.find(':')))
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c | 0x20 : c);
    if (!target.empty() && (target.find(':') == std::string::npos ||
                            (scheme != "http" && scheme != "https" && scheme != "mailto")))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ConvertEverything visitor;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    velmo::WalkSkinText(bytes, visitor);
    const velmo::TSkinInfo info = velmo::ParseSkinInfo(bytes);
    CheckLink(info.email, true);
    CheckLink(info.homepage, false);
    // The raw bytes as a link, for what the document structure would hide.
    CheckLink(std::string(bytes.substr(0, 256)), false);
    return 0;
}
