#pragma once
// The Track menu's selection-wide switches: mute, archive, solo, record arm and automation arm
// of the selected tracks (those selected by number, and the document's current track). Each
// switch sets every counted track to the opposite of "all counted tracks have the flag", so a
// mixed selection is switched on first. They change the tracks directly and are not undoable.
// Also the two script operations that set solo and record arm on the selected tracks.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CBaseDocument;

enum class ETrackSwitch
{
    kMute,
    kArchive,
    kSolo,
    kRecordArm,
    kAutomationArm,   // the bus pseudo-track takes no part
};

// Whether every counted track has the flag; FALSE when no track counts (the checked state).
BOOL AreSelectedTracksSet(CBaseDocument* pDoc, ETrackSwitch which);
// Gives every counted track the opposite of AreSelectedTracksSet; then hint 6 with -1, for
// the archive switch hint 6 with each changed track's number.
void ToggleSelectedTracks(CBaseDocument* pDoc, ETrackSwitch which);
// The enabling: the property commands' rule, and for archive and both arms not while playing.
BOOL CanToggleSelectedTracks(CBaseDocument* pDoc, ETrackSwitch which);

inline BOOL AreSelectedTracksMuted(CBaseDocument* pDoc) { return AreSelectedTracksSet(pDoc, ETrackSwitch::kMute); }
inline BOOL AreSelectedTracksArchived(CBaseDocument* pDoc) { return AreSelectedTracksSet(pDoc, ETrackSwitch::kArchive); }
inline BOOL AreSelectedTracksSoloed(CBaseDocument* pDoc) { return AreSelectedTracksSet(pDoc, ETrackSwitch::kSolo); }
inline BOOL AreSelectedTracksArmed(CBaseDocument* pDoc) { return AreSelectedTracksSet(pDoc, ETrackSwitch::kRecordArm); }
inline BOOL AreSelectedTracksAutomationArmed(CBaseDocument* pDoc)
{
    return AreSelectedTracksSet(pDoc, ETrackSwitch::kAutomationArm);
}
inline void ToggleMuteOfSelectedTracks(CBaseDocument* pDoc) { ToggleSelectedTracks(pDoc, ETrackSwitch::kMute); }
inline void ToggleArchiveOfSelectedTracks(CBaseDocument* pDoc) { ToggleSelectedTracks(pDoc, ETrackSwitch::kArchive); }
inline void ToggleSoloOfSelectedTracks(CBaseDocument* pDoc) { ToggleSelectedTracks(pDoc, ETrackSwitch::kSolo); }
inline void ToggleArmOfSelectedTracks(CBaseDocument* pDoc) { ToggleSelectedTracks(pDoc, ETrackSwitch::kRecordArm); }
inline void ToggleAutomationArmOfSelectedTracks(CBaseDocument* pDoc)
{
    ToggleSelectedTracks(pDoc, ETrackSwitch::kAutomationArm);
}

// The script's solo and record arm of the selection: only when the selection touches a track,
// every track selected by number gets the opposite of its state for nValue -1, the flag for 0
// and no flag for any other value; the views are redrawn when a track changed. TRUE when one
// did.
BOOL SetSoloOfSelectedTracks(CBaseDocument* pDoc, int nValue);
BOOL SetArmOfSelectedTracks(CBaseDocument* pDoc, int nValue);
