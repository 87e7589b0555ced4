/*
 * Keeps the one table of command-line verbs that talk to a running player and builds the --help
 * text from it. FindControlVerb and UsageText both read that table, so a verb added to it is
 * recognised and listed.
 */
#include "app/CommandLine.h"

#include "core/shell/ControlFrame.h"

namespace velmo {

const std::vector<ControlVerb>& ControlVerbs() {
    // Built once on first use and never changed afterwards, so the pointers FindControlVerb
    // returns into it stay valid for the rest of the program.
    static const std::vector<ControlVerb> verbs = {
        {"--play-pause", kMsgCmdPlay, 16, "play, pause or resume"},
        {"--next", kMsgCmdPlay, 20, "play the next entry"},
        {"--previous", kMsgCmdPlay, 19, "play the previous entry"},
        {"--mute", kMsgCmdPlay, 15, "mute or unmute"},
        {"--count", kMsgCmdPlay, 50, "print the number of playlist entries"},
        {"--current", kMsgCmdPlay, 51, "print the index of the current entry (-1: none)"},
        {"--show", kMsgInfoUpdate, 99, "show the player window"},
    };
    return verbs;
}

// Matches the whole argument exactly and is case-sensitive; --help, --version and anything unknown
// give nullptr.
const ControlVerb* FindControlVerb(const std::string& arg) {
    for (const ControlVerb& v : ControlVerbs())
        if (arg == v.name)
            return &v;
    return nullptr;
}

std::string UsageText() {
    std::string text =
        "Usage: velmo [FILE | FOLDER | URL | velmo://LINK | /u LINK]...\n"
        "       velmo VERB\n\n"
        "Starts the player, or hands the files and links to the player that is already\n"
        "running. Each is its own playlist entry, added in order; the first one plays.\n"
        "A folder brings its audio files; file:// URIs are taken as paths.\n\n"
        "Verbs that talk to the running player and print its answer:\n";
    for (const ControlVerb& v : ControlVerbs()) {
        std::string name = v.name;
        // Pads each name to 16 columns so the help texts line up; a name of 16 or more characters
        // would be cut to 16 and run into its help.
        name.resize(16, ' ');
        text += "  " + name + v.help + "\n";
    }
    text += "\n  --help          show this text\n  --version       print the version\n";
    text +=
        "\nExit status:\n"
        "  0  done\n"
        "  1  a verb found no running player; or a start had no file, folder or link that\n"
        "     exists, or the running player did not take it\n"
        "  2  unknown option\n"
        "  3  a player is running but not answering (busy or hung)\n";
    return text;
}

}  // namespace velmo
