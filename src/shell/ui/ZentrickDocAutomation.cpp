// The project's automation record options, passed to its song's automation document.
#include <memory>

#include "model/Seq.h"
#include "model/TimeServer.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

// Lets unique_ptr give an automation document back through Release() instead of delete. unique_ptr
// skips the deleter for a null pointer, so an empty AutomationDocRef needs no special case.
struct CAutomationDocReleaser
{
    void operator()(IAutomationDoc* pDoc) const { pDoc->Release(); }
};
using AutomationDocRef = std::unique_ptr<IAutomationDoc, CAutomationDocReleaser>;

// Looks the automation document up afresh on each call and hands the caller a reference that is
// released when its AutomationDocRef leaves scope. The project methods below therefore keep no
// automation pointer between calls, and a changed m_pSeq is picked up by the next call.
AutomationDocRef AutomationOf(CSeq* pSeq)
{
    // Without a song the result is an empty reference, which the setters below turn into E_FAIL
    // and the punch getters into time 0.
    return AutomationDocRef(pSeq ? CAudAutomationDoc::Of(pSeq->GetAudDocument()) : nullptr);
}

// Without a song, time 0 as a plain value.
CXTime SongTimeOfRefTime(CSeq* pSeq, LONGLONG rtTime)
{
    if (!pSeq)
        return CXTime();
    CXTime time(pSeq->GetTimeServer(), 0);
    // Giving the number of reference-time units per second as the sample rate makes one unit count
    // as one sample, so no conversion is needed: rtTime equal to kRefTimePerSecond is one second
    // into the song.
    time.SetSamples(rtTime, static_cast<int>(CXTime::kRefTimePerSecond));
    return time;
}

} // namespace

HRESULT CZentrickDoc::SetAutomationRecordMode(LONG nMode)
{
    const AutomationDocRef pAutomation = AutomationOf(m_pSeq);
    // && binds tighter than ?:, so the mode changes only with an automation document present and
    // no recording running; otherwise the caller gets E_FAIL and the document is not touched.
    return pAutomation && !IsAppRecording() ? pAutomation->SetRecordMode(nMode) : E_FAIL;
}

HRESULT CZentrickDoc::SetAutomationRecordOption(LONG nOption)
{
    const AutomationDocRef pAutomation = AutomationOf(m_pSeq);
    return pAutomation ? pAutomation->SetRecordOption(nOption) : E_FAIL;
}

HRESULT CZentrickDoc::SetAutomationPunchIn(const CXTime& time)
{
    const AutomationDocRef pAutomation = AutomationOf(m_pSeq);
    // The punch points cross this interface as reference time, so a musical position is converted
    // here, at the moment of the call.
    return pAutomation ? pAutomation->SetPunchIn(time.GetRefTime()) : E_FAIL;
}

HRESULT CZentrickDoc::SetAutomationPunchOut(const CXTime& time)
{
    const AutomationDocRef pAutomation = AutomationOf(m_pSeq);
    return pAutomation ? pAutomation->SetPunchOut(time.GetRefTime()) : E_FAIL;
}

CXTime CZentrickDoc::GetAutomationPunchIn()
{
    const AutomationDocRef pAutomation = AutomationOf(m_pSeq);
    LONGLONG rtTime = 0;
    // Sets 0 again after a failed read, so that whatever the call may have left in rtTime cannot
    // become a punch point.
    if (!pAutomation || FAILED(pAutomation->GetPunchIn(&rtTime)))
        rtTime = 0;
    return SongTimeOfRefTime(m_pSeq, rtTime);
}

CXTime CZentrickDoc::GetAutomationPunchOut()
{
    const AutomationDocRef pAutomation = AutomationOf(m_pSeq);
    LONGLONG rtTime = 0;
    if (!pAutomation || FAILED(pAutomation->GetPunchOut(&rtTime)))
        rtTime = 0;
    return SongTimeOfRefTime(m_pSeq, rtTime);
}

HRESULT CZentrickDoc::SetAllAutomationArm(BOOL bArm)
{
    const AutomationDocRef pAutomation = AutomationOf(m_pSeq);
    return pAutomation ? pAutomation->SetAllArm(bArm) : E_FAIL;
}

BOOL CZentrickDoc::HasArmedAutomation()
{
    const AutomationDocRef pAutomation = AutomationOf(m_pSeq);
    LONG nArmed = 0;
    // A missing document or a failed count reads as nothing armed. The count is compared with 0
    // rather than returned, so the result is a plain TRUE or FALSE.
    return pAutomation && SUCCEEDED(pAutomation->GetArmedCount(&nArmed)) && nArmed != 0;
}
