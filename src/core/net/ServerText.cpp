/*
 * Converts before encoding, so each escape carries a GB18030 byte rather than a UTF-8 one.
 */
#include "core/net/ServerText.h"

#include "core/base/Text.h"
#include "core/net/UrlCodec.h"

namespace velmo {

std::string ServerFormValue(std::string_view utf8) {
    return UrlEncode(Utf8ToGb18030(utf8));
}

}  // namespace velmo
