// Consistency checks of shipped skins, run by the build after the art is drawn: everything
// the skin loader would stumble over (a missing image, a sprite outside its image, a colour
// it cannot read, a control written with an end tag) and everything that would look broken
// (a corner piece without transparent outside, a hole in an edge tile, a spectrum
// background narrower than its control).
#pragma once

#include <QStringList>

namespace skinart {

// Checks each skin.xml (images are looked up next to it); with coverage, also that the skins
// together set every control the player takes from a skin. Problems go to *problems.
bool checkSkins(const QStringList& skinXmls, bool coverage, QStringList* problems);

}  // namespace skinart
