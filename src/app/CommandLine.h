#pragma once
// The velmo binary's own verbs (--help, --version, --next, ...) as opposed to the files
// and links a start hands to the player.

#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The exit codes of the velmo binary (listed by --help).
inline constexpr int kExitDone = 0;
// A verb found no player; a start had nothing to play or its player did not take it.
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// A player holds the lock but its channel does not answer (busy or hung).
inline constexpr int kExitNotAnswering = 3;

struct ControlVerb {
    const char* name;
    int message;  // 1807 or 1806
    int wParam;
    const char* help;
};

// The verbs that talk to a running player.
const std::vector<ControlVerb>& ControlVerbs();
const ControlVerb* FindControlVerb(const std::string& arg);
std::string UsageText();

}  // namespace velmo
