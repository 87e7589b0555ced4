#pragma once
// Finds the web view module (velmo-webview.so) and makes a page view with it. The module
// is loaded on the first call only, so a player whose share window never shows never
// loads the web engine's libraries.

#include <memory>
#include <string>

#include "ui/share/PageView.h"

namespace velmo {

inline constexpr const char* kPageViewModuleFile = "velmo-webview.so";

// The folder the module is taken from instead of the usual places, for tests and
// benchmarks run from the build tree; empty (the default) restores the usual places: the
// executable's folder (the build tree), then <prefix>/lib/velmo beside its bin/.
void SetPageViewModuleFolder(const std::string& folder);

// Where the module is looked for, in order.
std::string PageViewModulePath();

struct PageViewMade {
    std::unique_ptr<PageView> view;
    std::string error;  // why there is no view (for the trace; the user gets a notice)
};

// Loads the module if need be and makes a page view; the web engine starts here.
PageViewMade MakePageView(const std::string& userAgent);

}  // namespace velmo
