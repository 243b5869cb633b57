#pragma once
// The chord dialog for the views that do not link the notation library, which has it: the
// program installs the notation library's dialog here at start-up.
// Thread: user-interface thread.
class CEvent;
class CTrack;
class CWnd;

// Edits the chord (its time included) for the track that sounds it; true on OK.
using ChordDialogHook = bool (*)(CEvent& chord, CTrack* pTrack, CWnd* pParent);
void SetChordDialogHook(ChordDialogHook pHook);
// The installed dialog on the chord; false, the chord unchanged, when none is installed.
bool RunChordDialog(CEvent& chord, CTrack* pTrack, CWnd* pParent);
