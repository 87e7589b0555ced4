#pragma once
// Where a borderless window may go while the user drags or resizes it: it snaps to the
// edges of the screen's work area and to the application's other borderless windows, and
// the main window (the leader) carries the windows that touch it along. These rules are
// pure functions of rectangles; the form's move loop feeds them the windows of the
// application's form list, in that list's order, and applies the outcome.

#include <cstddef>
#include <vector>

namespace velmo {

struct FormRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    friend bool operator==(const FormRect&, const FormRect&) = default;
};

// A form's part in snapping and group moves.
enum FormTag : int {
    kTagOrdinary = 0,  // snaps and is snapped to
    kTagLeader = 1,    // its moves carry the followers (the main window)
    kTagFollower = 2,  // given while the leader moves, to the forms that touch it
    kTagExcluded = 3,  // never snaps, is never snapped to, never follows
};

struct SnapForm {
    FormRect rect;
    int tag = kTagOrdinary;
    bool visible = true;
    bool borderless = true;
};

constexpr int kSnapBuffer = 10;

// Two rectangles touch when they share an edge exactly and overlap along it (touching at
// a corner counts).
bool FormsTouch(const FormRect& a, const FormRect& b);

// Begin of the leader's interactive move or resize: the visible forms touching the
// leader, and then, in list order, the visible ordinary forms touching a follower met so
// far, become followers. Nothing unless forms[leader] has the leader tag.
void FormGroup(std::vector<SnapForm>& forms, std::size_t leader);

// End of the move (or Shift pressed during it): when `self` is the leader, every visible
// follower becomes ordinary again.
void ReleaseGroup(std::vector<SnapForm>& forms, std::size_t self);

struct SnapRequest {
    int x = 0;  // the proposed position and size of forms[self]
    int y = 0;
    int cx = 0;
    int cy = 0;
    FormRect workArea;
    int snapBuffer = kSnapBuffer;
    bool shift = false;        // Shift held: no snapping, and the group is let go
    bool normalState = true;   // not minimised or maximised
    bool groupMoving = false;  // forms[self] is carrying a group
};

struct FollowerMove {
    std::size_t index = 0;
    int left = 0;
    int top = 0;
    friend bool operator==(const FollowerMove&, const FollowerMove&) = default;
};

struct SnapOutcome {
    int x = 0;
    int y = 0;
    bool releaseGroup = false;
    // The leader's followers, moved by the leader's displacement, sizes unchanged.
    std::vector<FollowerMove> followers;
};

// The position forms[self] takes for a proposed move, with what its followers do.
// Followers move by the leader's final displacement, after every snap, so that a group
// never tears when the leader snaps to a window later in the list.
SnapOutcome SnapPosition(const std::vector<SnapForm>& forms, std::size_t self,
                         const SnapRequest& request);

}  // namespace velmo
