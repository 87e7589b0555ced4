// The main window's side of the command line: the arguments of the start-up and of later
// starts become playlist entries, in order, and the first of them plays.

#include <QPointer>

#include <algorithm>

#include "core/audio/TAudioEngine.h"
#include "core/base/Files.h"
#include "core/base/Trace.h"
#include "core/player/DroppedFiles.h"
#include "core/player/PlayerController.h"
#include "core/shell/CommandLineArguments.h"
#include "ui/windows/TQorMain.h"

namespace velmo {

namespace {

bool IsLocalFolder(const CommandLineItem& item) {
    // Links and stream addresses are no folders; only a local path is looked at.
    return item.kind == CommandLineItem::Entry && !IsLinkArgument(item.text) &&
           DirectoryExists(item.text);
}

// The arguments as they are handed on: a local folder replaced, in place, by its audio
// files; everything else as it stands.
std::vector<CommandLineItem> ExpandFolders(const std::vector<CommandLineItem>& items,
                                           const std::string& filter, std::stop_token stop = {}) {
    std::vector<CommandLineItem> handed;
    for (const CommandLineItem& item : items) {
        if (!IsLocalFolder(item)) {
            handed.push_back(item);
            continue;
        }
        for (std::string& file : AudioFilesInFolder(item.text, filter, stop))
            handed.push_back({CommandLineItem::Entry, std::move(file)});
    }
    return handed;
}

}  // namespace

void TQorMain::HandOnArguments(const std::vector<std::string>& arguments) {
    std::vector<CommandLineItem> items = ClassifyArguments(arguments);
    if (std::none_of(items.begin(), items.end(), IsLocalFolder)) {
        PlayHandedItems(items);  // nothing to walk: handed on as they stand
        return;
    }
    const std::string filter = engine_->Filter();
    if (context_.workers == nullptr) {
        PlayHandedItems(ExpandFolders(items, filter));
        return;
    }
    // A folder may be large or on a slow disk: it is walked on a worker, and the whole
    // start's arguments are handed on, in order, when the walk ends.
    ++argumentsBeingRead_;
    QPointer<TQorMain> self(this);
    context_.workers->start([items = std::move(items), filter,
                             self](std::stop_token stop) -> WorkerRegistry::Completion {
        std::vector<CommandLineItem> handed = ExpandFolders(items, filter, stop);
        return [self, handed = std::move(handed)] {
            if (!self)
                return;
            --self->argumentsBeingRead_;
            self->PlayHandedItems(handed);
        };
    });
}

bool TQorMain::ReadingArguments() const {
    return argumentsBeingRead_ > 0;
}

void TQorMain::PlayHandedItems(const std::vector<CommandLineItem>& handed) {
    std::vector<std::string> entries;
    for (const CommandLineItem& item : handed) {
        if (item.kind == CommandLineItem::SongLink)
            HandleLink(item.text);
        else
            entries.push_back(item.text);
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
