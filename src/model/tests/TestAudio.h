#pragma once
// Engine audio events for model tests: a source event of a given length, owned by the test.
#include "platform/audioengine/AudEvent.h"

class CTestAudio
{
public:
    // nSamples mono samples of source 1, in one region.
    explicit CTestAudio(LONGLONG nSamples) : m_pEvent(CAudEvent::Create())
    {
        m_pEvent->AddRegion({1, 0, nSamples, 1});
    }
    ~CTestAudio() { CAudEvent::Destroy(m_pEvent); }
    CTestAudio(const CTestAudio&) = delete;
    CTestAudio& operator=(const CTestAudio&) = delete;

    CAudEvent* Get() const { return m_pEvent; }

private:
    CAudEvent* m_pEvent;
};
