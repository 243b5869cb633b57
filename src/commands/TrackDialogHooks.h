#pragma once
// The hook through which the track operations ask their dialogs: the sort key and order, the
// clone options and the kind of a new track. The commands' window library installs the dialogs
// at start-up, so this library never needs windows; tests install their own answers. Without
// an installed hook nobody can confirm: every question answers Cancel.
// Thread: user-interface thread.
#include "platform/base/Types.h"

struct CCloneOptions;
struct CSortTracksOptions;

// The kinds a new track can have, as the track kind dialog numbers them.
enum class ENewTrackKind
{
    kAudio = 0,
    kMidi = 1,
};

struct ITrackDialogs
{
    // Each shows its dialog over the values, which it changes only on OK; TRUE for OK.
    virtual BOOL AskSortOrder(CSortTracksOptions& options) = 0;
    virtual BOOL AskCloneOptions(CCloneOptions& options) = 0;
    virtual BOOL AskNewTrackKind(ENewTrackKind& kind) = 0;
    // The alert sound of a refused operation.
    virtual void Beep() = 0;

protected:
    ~ITrackDialogs() = default;
};

// pDialogs stays the caller's; null removes it.
void SetTrackDialogs(ITrackDialogs* pDialogs);
ITrackDialogs* GetTrackDialogs();
