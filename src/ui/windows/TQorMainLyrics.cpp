// The main window's lyric wiring: the search dialog and the automatic lookup.
#include "ui/windows/TQorMain.h"

namespace velmo {

void TQorMain::OpenLyricSearch() {}

}  // namespace velmo
