#pragma once
// How text crosses to the product web server. The server speaks GB18030 (a superset of
// the GBK it was written for), so report fields are converted from our UTF-8 before they
// are form-encoded.

#include <string>
#include <string_view>

namespace velmo {

// A form field value for the product server: UTF-8 text converted to GB18030, then
// URL-encoded ("t=" + ServerFormValue(title) + "&s=" + ...).
std::string ServerFormValue(std::string_view utf8);

}  // namespace velmo
