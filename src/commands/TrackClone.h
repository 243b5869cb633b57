#pragma once
// Cloning the current track into a new track: its clips (independent copies, or clips linked
// to the source's events), its properties and its MIDI effects, as the user chooses; from the
// Track menu (the clone dialog) or the script keyword TrackClone. The new track takes the first
// free ordinary number after the source.
// Thread: user-interface thread.
#include "editing/Command.h"
#include "editing/ScriptLink.h"
#include "uikit/PropNumeric.h"

class CBaseDocument;
class CSeq;

struct CCloneOptions
{
    CPropBool events{TRUE};       // copy the clips
    CPropBool properties{TRUE};
    CPropBool effects{TRUE};
    CPropBool link{FALSE};        // the copies share the source clips' events
};
// The menu's and the script's choices, each kept for the whole run.
CCloneOptions& GetCloneOptions();
CCloneOptions& GetScriptCloneOptions();

// The undoable clone: made, done at once and kept on the undo list by CloneTrack.
class CCloneTrack final : public CUndoAction
{
public:
    static constexpr UINT kCommandId = 32929;
    CCloneTrack(CBaseDocument* pDoc, int nSource, int nTarget, BOOL bEvents, BOOL bProperties, BOOL bEffects,
                BOOL bLink);
    CString GetName() override;
    // Deletes the new track (hint 17).
    BOOL Undo() override;
    // Also the first do: the copy under the edit guard (hint 14); 0, after the out-of-memory
    // warning, when it cannot be made.
    BOOL Redo() override;

private:
    CBaseDocument* m_pDoc;   // borrowed
    int m_nSource;
    int m_nTarget;
    BOOL m_bEvents;
    BOOL m_bProperties;
    BOOL m_bEffects;
    BOOL m_bLink;
};

// The first number after nSource that no track holds, among the ordinary numbers; -1 when
// every one is taken.
int FindCloneTarget(CSeq* pSeq, int nSource);

// Clones the current track to nTarget. Nothing for a target outside the ordinary numbers, when
// neither events nor properties are asked, or without a current track. Events onto an existing
// track are refused with a warning; without events an existing track takes the properties and
// effects asked as one undoable step. TRUE when something was kept on the undo list.
BOOL CloneTrack(CBaseDocument* pDoc, BOOL bEvents, BOOL bProperties, BOOL bEffects, BOOL bLink, int nTarget);
// The menu command: asks for the options (the track dialogs' hook) and clones to the first
// free number; beeps when there is none. TRUE when cloned.
BOOL CloneCurrentTrack(CBaseDocument* pDoc);
// The script keyword: alone it does what the menu does with the script's options; with three
// arguments (events, properties, target) it clones with the script's effects and link choices.
CZelValue TrackClone(CBaseDocument* pDoc, int nWords, char** ppWords, CZelScope* pScope);
