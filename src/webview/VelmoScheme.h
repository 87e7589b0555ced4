#pragma once
// The player's "velmo" links in web pages. The web engine hands a navigation to a page's
// navigation check only for schemes it knows; an unknown one is dropped before that. So
// the scheme is registered, before the first web engine profile is made (the engine locks
// its list of schemes then).

namespace velmo {

// Registers "velmo" with the web engine (path syntax: the Base64 payload is kept as it
// is written, no host lower-casing). Call before the first profile is made; later calls
// do nothing.
void RegisterVelmoScheme();

}  // namespace velmo
