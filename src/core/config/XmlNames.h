#pragma once
// Whether a document can be written in a legacy encoding such as GB2312 and read back.
// Text and attribute values can always be: a character the encoding lacks is written as
// a character reference. Names, comments, processing instructions and declarations
// cannot: a reference there is either not allowed (the file no longer reads) or not
// expanded (the text changes). Documents read from a user's file may hold such names.

#include <libxml/tree.h>

namespace velmo {

// True when every name and every text that takes no character references in `doc` can
// be written in `encoding` (an iconv name). Plain ASCII always can.
bool MarkupFitsEncoding(xmlDocPtr doc, const char* encoding);

}  // namespace velmo
