#pragma once
// The player's "velmo" links in web pages. The web engine hands a navigation to a page's
// navigation check only for schemes it knows; an unknown one is dropped before that. So
// the scheme is registered, and it must be done before the application object exists.

namespace velmo {

// Registers "velmo" with the web engine (path syntax: the Base64 payload is kept as it
// is written, no host lower-casing). Call once, before QApplication is created. Does
// nothing in a build without the web engine. Also readies the web engine's drawing.
void RegisterVelmoScheme();

}  // namespace velmo
