#pragma once
// What audio events ask of the audio engine library about the engine events they own: making,
// cloning and destroying them, their length in samples, cutting samples, restarting them and
// their stretch factor. The audio engine installs its link when it opens, before any song
// exists, and removes it after the last song is gone. Without a link no engine event can be
// made: events of kind audio then hold none and read as empty.
// Thread: installed and removed on the user-interface thread while no song exists; read from
// any thread.
#include "platform/base/Types.h"

class CAudEvent;

struct IAudEventLink
{
    // A new empty engine event; null when memory fails.
    virtual CAudEvent* Create() = 0;
    // A copy of pSource (not null); null when memory fails.
    virtual CAudEvent* CreateClone(const CAudEvent* pSource) = 0;
    virtual void Destroy(CAudEvent* pAudEvent) = 0;
    // The length in samples.
    virtual LONG GetDuration(const CAudEvent* pAudEvent) = 0;
    // Removes nCount samples from nFrom on; nonzero on success.
    virtual BOOL Delete(CAudEvent* pAudEvent, LONG nFrom, LONG nCount) = 0;
    // The sample of the audio at which playback starts, 0 for its beginning.
    virtual void SetStartOffset(CAudEvent* pAudEvent, LONG nSamples) = 0;
    virtual void SetAnchorPoint(CAudEvent* pAudEvent, LONG nSamples) = 0;
    // Whether the audio follows the song's tempo, and then its stretch factor.
    virtual BOOL GetStretchable(const CAudEvent* pAudEvent) = 0;
    virtual double GetUTicksPerSample(const CAudEvent* pAudEvent) = 0;

protected:
    ~IAudEventLink() = default;
};

// pLink stays the caller's; null removes the link.
void SetAudEventLink(IAudEventLink* pLink);
IAudEventLink* GetAudEventLink();
