#pragma once
// The velmo binary's own verbs (--help, --version, --next, ...) as opposed to the files
// and links a start hands to the player.

#include <optional>
#include <string>
#include <vector>

namespace velmo {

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
