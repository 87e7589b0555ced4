#pragma once
// Decoding the form bodies and query strings players send. The player encodes every byte
// other than an ASCII letter or digit as "%XX" over GB18030 text (older players and
// scripts may send UTF-8), so each field is percent-decoded strictly and then read as
// UTF-8 when it is UTF-8, as GB18030 otherwise. Anything that is neither is refused, so a
// damaged report is never stored half-understood.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::server {

using FormFields = std::map<std::string, std::string>;

// "a=1&b=x%20y" → {a: "1", b: "x y"}; "+" is a blank; a part without "=" is a name with an
// empty value; empty parts are skipped; when a name repeats, the first value counts.
// nullopt when an escape is not "%" and two hex digits, when a name or value decodes to a
// NUL byte, or when a decoded text is neither UTF-8 nor GB18030.
std::optional<FormFields> DecodeForm(std::string_view body);

// The query of a request target ("/path?a=1" → DecodeForm("a=1")); no "?" gives no fields.
std::optional<FormFields> DecodeQuery(std::string_view target);

// A field's text as UTF-8: kept when valid UTF-8, else converted from GB18030; nullopt
// when the bytes are not GB18030 either.
std::optional<std::string> FieldTextToUtf8(std::string_view bytes);

// The value of `name`, or "" when the form has no such field.
std::string FieldOr(const FormFields& fields, const std::string& name,
                    const std::string& fallback = {});

}  // namespace velmo::server
