#pragma once
// The interactive move and edge resize of a borderless form. The window manager is never
// asked to move the window (it would bypass the snapping): the form takes the mouse and
// every pointer move becomes a proposed rectangle, which passes the snapping and group
// rules (core/skin/WindowSnapping.h) before the form, and the followers of a leader, are
// moved. Begin and end form and release the leader's group.

#include <QPoint>
#include <QRect>
#include <Qt>

#include <cstddef>
#include <vector>

#include "core/skin/WindowSizing.h"
#include "core/skin/WindowSnapping.h"

namespace velmo {

class TDDForm;
class ListedForm;

class MoveSizeLoop {
  public:
    explicit MoveSizeLoop(TDDForm& form) : form_(form) {}

    // Starts moving (zone None) or resizing from the pointer at `globalPos`.
    void Begin(EdgeZone zone, QPoint globalPos);
    // A pointer move while the loop runs.
    void Track(QPoint globalPos, Qt::KeyboardModifiers modifiers);
    void End();
    bool Running() const { return running_; }

  private:
    // The forms of the list (or the form alone) as the snapping rules see them.
    std::vector<SnapForm> Snapshot(std::vector<ListedForm*>& listed, std::size_t& self) const;
    static void WriteTagsBack(const std::vector<SnapForm>& forms,
                              const std::vector<ListedForm*>& listed);
    void FormGroupIfLeader();
    void ReleaseGroupOf();

    TDDForm& form_;
    bool running_ = false;
    EdgeZone zone_ = EdgeZone::None;
    QPoint pressGlobal_;
    FormRect start_;
};

}  // namespace velmo
