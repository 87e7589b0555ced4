/*
 * Turns URL-encoded forms and query strings into a name-to-value map of UTF-8 text. DecodeQuery
 * cuts the query out of a request target and hands it to DecodeForm, which splits on "&" and "=",
 * percent-decodes each half, and passes each through FieldTextToUtf8. Any failure at any step
 * rejects the whole form rather than dropping the bad field.
 */
#include "server/FormFields.h"

#include <iconv.h>

#include <cerrno>

#include "core/base/Text.h"

namespace velmo::server {

namespace {

// iconv without //IGNORE: any byte sequence GB18030 does not define is a failure.
std::optional<std::string> StrictGb18030ToUtf8(std::string_view bytes) {
    // A fresh converter per call keeps no shift state between fields and is closed before
    // returning.
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in(bytes);
    // Each GB18030 sequence of one to four bytes becomes at most four UTF-8 bytes, so four output
    // bytes per input byte is enough; the extra four keep the buffer non-empty for empty input.
    std::string out(bytes.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A failed call or unconverted input, such as a truncated multibyte sequence at the end,
    // rejects the text instead of returning a prefix.
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::optional<std::string> FieldTextToUtf8(std::string_view bytes) {
    // Pure ASCII is valid UTF-8 and is returned unchanged, so GB18030 conversion is reached only
    // for non-UTF-8 bytes.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return StrictGb18030ToUtf8(bytes);
}

std::optional<FormFields> DecodeForm(std::string_view body) {
    FormFields fields;
    std::size_t start = 0;
    // The `<=` also visits the part after a trailing "&"; for an empty body the single empty part
    // is skipped and the result is an empty map.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        const std::string_view part = body.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        // Without "=", substr(0, npos) takes the whole part as the name and the value is empty.
        const std::size_t equals = part.find('=');
        const std::optional<std::string> name =
            PercentDecodeStrict(part.substr(0, equals), /*plusIsSpace=*/true);
        const std::optional<std::string> value = PercentDecodeStrict(
            equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1),
            /*plusIsSpace=*/true);
        if (!name || !value)
            return std::nullopt;
        std::optional<std::string> nameText = FieldTextToUtf8(*name);
        std::optional<std::string> valueText = FieldTextToUtf8(*value);
        if (!nameText || !valueText)
            return std::nullopt;
        // emplace does not overwrite, so a repeated name keeps its first value.
        fields.emplace(std::move(*nameText), std::move(*valueText));
    }
    return fields;
}

std::optional<FormFields> DecodeQuery(std::string_view target) {
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos)
        return FormFields{};
    std::string_view query = target.substr(question + 1);
    // A "#" fragment is dropped before decoding.
    query = query.substr(0, query.find('#'));
    return DecodeForm(query);
}

std::string FieldOr(const FormFields& fields, const std::string& name,
                    const std::string& fallback) {
    const auto it = fields.find(name);
    return it == fields.end() ? fallback : it->second;
}

}  // namespace velmo::server
