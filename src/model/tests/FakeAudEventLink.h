#pragma once
// An audio engine link for tests: its engine events are plain records of a length in samples
// and a start offset. It installs itself for the test's lifetime and counts the engine events
// alive, so a test sees a leak or a double destruction.
#include "model/AudEventLink.h"

class CFakeAudEventLink : public IAudEventLink
{
public:
    struct CFakeAudio
    {
        LONG nSamples = 0;
        LONG nStartOffset = -1;
        LONG nAnchor = -1;
    };

    CFakeAudEventLink() { SetAudEventLink(this); }
    ~CFakeAudEventLink() { SetAudEventLink(nullptr); }

    static CFakeAudio* Of(const CAudEvent* p)
    {
        return reinterpret_cast<CFakeAudio*>(const_cast<CAudEvent*>(p));
    }
    CAudEvent* Make(LONG nSamples)
    {
        ++m_nAlive;
        CFakeAudio* p = new CFakeAudio;
        p->nSamples = nSamples;
        return reinterpret_cast<CAudEvent*>(p);
    }

    CAudEvent* Create() override { return Make(0); }
    CAudEvent* CreateClone(const CAudEvent* pSource) override
    {
        CAudEvent* p = Make(0);
        *Of(p) = *Of(pSource);
        return p;
    }
    void Destroy(CAudEvent* p) override
    {
        --m_nAlive;
        delete Of(p);
    }
    LONG GetDuration(const CAudEvent* p) override { return Of(p)->nSamples; }
    BOOL Delete(CAudEvent* p, LONG nFrom, LONG nCount) override
    {
        if (nFrom < 0 || nCount < 0 || nFrom + nCount > Of(p)->nSamples)
            return FALSE;
        Of(p)->nSamples -= nCount;
        return TRUE;
    }
    void SetStartOffset(CAudEvent* p, LONG n) override { Of(p)->nStartOffset = n; }
    void SetAnchorPoint(CAudEvent* p, LONG n) override { Of(p)->nAnchor = n; }
    BOOL GetStretchable(const CAudEvent*) override { return FALSE; }
    double GetUTicksPerSample(const CAudEvent*) override { return 0.0; }

    int m_nAlive = 0;
};
