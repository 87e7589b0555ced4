#pragma once
// Hands the elements of a skin.xml walk to their handlers: a window element to the
// window it selected, every control element by its name to the handler of that kind.
// Unknown names, ids and windows are passed over.

#include <string>

#include "core/skin/SkinFileReader.h"
#include "ui/skin/SkinTargets.h"

namespace velmo {

class SkinApplier : public SkinVisitor {
  public:
    SkinApplier(const SkinTargets& windows, std::string skinFolder)
        : windows_(windows), folder_(std::move(skinFolder)) {}

    void ApplyWindow(SkinWindowId window, const SkinElement& element) override;
    void ApplyControl(SkinWindowId window, const SkinElement& element) override;

    // Whether a window element dressed the main window (a skin without one leaves the
    // player a black rectangle).
    bool MainWindowDressed() const { return mainDressed_; }

  private:
    SkinTargets windows_;
    std::string folder_;
    bool mainDressed_ = false;
};

}  // namespace velmo
