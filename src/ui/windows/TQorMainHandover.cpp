// The main window's side of the command line: the arguments of the start-up and of later
// starts become playlist entries, in order, and the first of them plays.

#include "core/audio/TAudioEngine.h"
#include "core/base/Files.h"
#include "core/base/Trace.h"
#include "core/player/DroppedFiles.h"
#include "core/player/PlayerController.h"
#include "core/shell/CommandLineArguments.h"
#include "ui/windows/TQorMain.h"

namespace velmo {

void TQorMain::HandOnArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> entries;
    for (const CommandLineItem& item : ClassifyArguments(arguments)) {
        if (item.kind == CommandLineItem::SongLink) {
            HandleLink(item.text);
            continue;
        }
        // Links and stream addresses are no folders; only a local path is looked at.
        if (!IsLinkArgument(item.text) && DirectoryExists(item.text)) {
            const std::vector<std::string> inside =
                AudioFilesInFolder(item.text, engine_->Filter());
            entries.insert(entries.end(), inside.begin(), inside.end());
        } else {
            entries.push_back(item.text);
        }
    }
    // The first file or stream is added and played, the others follow it in order. A
    // "velmo" link adds nothing here: the controller hands it on wherever it stands.
    bool played = false;
    std::vector<std::string> rest;
    for (const std::string& entry : entries) {
        if (entry.rfind("velmo", 0) == 0 || !played) {
            played = played || entry.rfind("velmo", 0) != 0;
            AddAndPlay(entry);
        } else {
            rest.push_back(entry);
        }
    }
    if (rest.empty())
        return;
    AppendLocalFiles(rest, true);
    SavePlaylist();
}

}  // namespace velmo
