#pragma once
// Lyric and expression entry in the staff view: a loop of in-place editors, one per syllable or
// expression, that moves from note to note (or expression to expression) by the key that ended
// the last one. Each committed text is one undo step; Esc, Enter, Up and Down end the loop, and
// where the walk finds nothing the program beeps and the editor opens again on the same mark.
// Thread: user-interface thread. Runs nested event loops; the view must stay open meanwhile,
// which the busy document guarantees (closing it is refused while an editor runs).
struct StaffHitInfo;
class CStaffView;

// Starts at the hit: an existing lyric or expression (bExisting), else a note's lyric place or
// a position in the expression band.
void RunMarkEntry(CStaffView* pView, const StaffHitInfo& info, bool bExisting);
