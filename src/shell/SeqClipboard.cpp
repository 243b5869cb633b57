#include "shell/SeqClipboard.h"

#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "platform/base/MessageBox.h"
#include "shell/resources.h"

CSeqClipboard::CSeqClipboard() = default;

CSeqClipboard::~CSeqClipboard()
{
    Release();
}

CSeqClipboard& GetSeqClipboard()
{
    static CSeqClipboard s_clipboard;
    return s_clipboard;
}

BOOL CSeqClipboard::BeginCopy(CSeq* pSource)
{
    Release();
    // Without a song to start from there is nothing a copy could come from.
    if (!pSource)
        return FALSE;
    m_pSeq = CSeq::Create(pSource);
    if (!m_pSeq) {
        AfxMessageBox(IDS_BUNDLE_OUT_OF_MEMORY, MB_OK);
        return FALSE;
    }
    // Tempo and meter changes read into the clipboard must not reach the source song.
    if (pSource->GetTimeServer()) {
        if (ITimeServer* pServer = NewTimeServerForSeq(pSource->GetTimeServer())) {
            m_pSeq->ReplaceTimeServer(pServer);
            pServer->Release();
        }
    }
    m_pFrom = std::make_unique<CXTime>(m_pSeq->GetTimeServer(), 0);
    m_pThru = std::make_unique<CXTime>(m_pSeq->GetTimeServer(), 0);
    m_pSourceSeq = pSource;
    return TRUE;
}

void CSeqClipboard::SetRange(const CXTime* pFrom, const CXTime* pThru)
{
    if (!pFrom || !pThru || !m_pFrom || !m_pThru || pFrom->GetTicks() > pThru->GetTicks())
        return;
    m_pFrom->Assign(*pFrom);
    m_pThru->Assign(*pThru);
    CMeterMap* pMeters = m_pSeq ? m_pSeq->GetMeterMap() : nullptr;
    if (!pMeters)
        return;
    m_nFirstMeasure = pMeters->MeasureAtTick(m_pFrom->GetRoundedTicks());
    m_nLastMeasure = pMeters->MeasureAtTick(m_pThru->GetRoundedTicks());
    if (m_nLastMeasure == m_nFirstMeasure)
        m_nLastMeasure = m_nFirstMeasure + 1;
}

void CSeqClipboard::Release()
{
    m_pFrom.reset();
    m_pThru.reset();
    if (m_pSeq) {
        CSeq::Destroy(m_pSeq);
        m_pSeq = nullptr;
    }
    m_nFirstMeasure = 0;
    m_nLastMeasure = 0;
    m_bHasData = FALSE;
    m_bHasData2 = FALSE;
    m_pSourceSeq = nullptr;
}
