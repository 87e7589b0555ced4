// The main window's lyric commands; the lyric parts themselves are MainLyrics.
#include "ui/windows/MainLyrics.h"
#include "ui/windows/TQorMain.h"

namespace velmo {

void TQorMain::OpenLyricSearch() {
    if (lyrics_)
        lyrics_->OpenSearch();
}

}  // namespace velmo
