/*
 * Watches wave files that are being edited in an outside tool and brings their changes back into
 * the audio events they belong to. CheckAll asks each watcher in turn; a newer write time leads to
 * a question and, if agreed, to an undoable replacement of the event. Between checks the stream's
 * notifications keep the watched index on the same event, or set it to -1 once the event is gone.
 * A watcher whose Check returns FALSE is destroyed, and its file is deleted with it.
 */
#include "shell/ui/ToolWatchers.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include "editing/BaseDocument.h"
#include "editing/UndoEventActions.h"
#include "foundation/ResString.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "platform/audioengine/AudEvent.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/YesNoAllDlg.h"

namespace {

// A marker in place of a track pointer, not an address to follow.
void* const kAllTracks = reinterpret_cast<void*>(static_cast<intptr_t>(-1));

bool ReadLastWrite(const std::string& strPath, timespec& lastWrite)
{
    struct stat status{};
    if (stat(strPath.c_str(), &status) != 0)
        return false;
    lastWrite = status.st_mtim;
    return true;
}

bool IsLater(const timespec& a, const timespec& b)
{
    // Nanoseconds decide only within the same second; equal times are not later, so an untouched
    // file is not offered.
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

CString FormatWithName(UINT nID, const CString& strName)
{
    CString strText;
    strText.Format(LoadResString(nullptr, nID), static_cast<const char*>(strName));
    return strText;
}

} // namespace

CString AudioEventName(CStream* pStream, int nIndex)
{
    const CEvent* pEvent = pStream->GetChild(nIndex);
    const CAudEvent* pAudio = pEvent ? pEvent->GetAudEvent() : nullptr;
    return pAudio && !pAudio->GetName().IsEmpty() ? pAudio->GetName() : pStream->GetName();
}

CWaveWatcher::CWaveWatcher(std::string strPath, CStream* pStream, int nIndex)
    : m_strPath(std::move(strPath)), m_pStream(pStream), m_nIndex(nIndex)
{
    // The baseline: only writes after this moment count as changes.
    ReadLastWrite(m_strPath, m_lastWrite);
    Listen(true);
}

CWaveWatcher::~CWaveWatcher()
{
    Listen(false);
    // The watcher owns the file on disk, so dropping a watcher also removes what the tool was
    // editing.
    std::remove(m_strPath.c_str());
}

void CWaveWatcher::Listen(bool bListen)
{
    // After OnStreamDeleted there is no stream left to sign off from, which lets the destructor
    // call this in any state.
    if (!m_pStream)
        return;
    if (bListen) {
        m_pStream->AdviseStreamSink(this);
        m_pStream->AdviseEventsSink(this);
    } else {
        m_pStream->UnadviseStreamSink(this);
        m_pStream->UnadviseEventsSink(this);
    }
}

BOOL CWaveWatcher::Check(CReloadAnswers& answers)
{
    // FALSE tells CheckAll to drop the watcher: the event or its stream is gone, or the file can
    // no longer be opened.
    if (m_nIndex < 0 || !m_pStream || !std::ifstream(m_strPath))
        return FALSE;
    timespec lastWrite{};
    if (ReadLastWrite(m_strPath, lastWrite) && IsLater(lastWrite, m_lastWrite)) {
        // Stored before the question, so one write is offered once, whatever the answer. The
        // running test comes later still, so a save made just before the tool closed is not
        // missed.
        m_lastWrite = lastWrite;
        OfferReload(answers);
    }
    // An editor whose exit cannot be read counts as running.
    DWORD dwExitCode = 0;
    return m_editor.IsRunning() || !m_editor.GetExitCode(dwExitCode);
}

void CWaveWatcher::OfferReload(CReloadAnswers& answers)
{
    // The answers are shared by all watchers of one round: a "to all" given for one file settles
    // the later ones without a question.
    if (answers.bReloadNone)
        return;
    if (!answers.bReloadAll) {
        const CString strName = AudioEventName(m_pStream, m_nIndex);
        switch (AskYesNoAll(FormatWithName(IDS_TOOL_RELOAD_QUESTION, strName),
                            FormatWithName(IDS_TOOL_RELOAD_CAPTION, strName))) {
        case IDYES:
            break;
        case IDC_YES_TO_ALL:
            answers.bReloadAll = true;
            break;
        case IDC_NO_TO_ALL:
            answers.bReloadNone = true;
            return;
        default:
            return;
        }
    }
    // The question's wait may have seen the event go.
    if (m_nIndex >= 0 && m_pStream)
        Reload();
}

void CWaveWatcher::Reload()
{
    const CEvent* pOld = m_pStream->GetChild(m_nIndex);
    if (!pOld || pOld->GetKind() != CEvent::Audio || !pOld->GetAudEvent())
        return;
    // The import goes into a copy, so a file that cannot be read as a wave returns before the
    // track's event is replaced.
    CEvent copy(*pOld);
    CAudEvent* pAudio = copy.GetAudEvent();
    pAudio->DeleteAll();
    if (!pAudio->ImportRiffWave(m_strPath.c_str()))
        return;
    // The replacement's own removal and insertion must not move the watched index.
    Listen(false);
    // The replacement may land at another position; the new index is taken over only on success,
    // while listening resumes either way.
    int nNewIndex = m_nIndex;
    const BOOL bReplaced = UndoableModifyEvent(m_pStream, m_nIndex, m_pStream, copy, nullptr, FALSE, &nNewIndex, nullptr);
    if (bReplaced)
        m_nIndex = nNewIndex;
    Listen(true);
    if (CZentrickDoc* pDoc = bReplaced ? FindProjectOfSeq(m_pStream->GetSeq()) : nullptr)
        pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, kAllTracks);
}

void CWaveWatcher::OnStreamDeleted(CStream* pStream)
{
    if (pStream != m_pStream)
        return;
    // With both fields cleared, the next Check returns FALSE and the watcher goes.
    m_pStream = nullptr;
    m_nIndex = -1;
}

void CWaveWatcher::OnEventsInserted(CStream* pStream, int nIndex, int nCount)
{
    // An insertion at the watched index itself pushes the event on: watching 5, two events at 5
    // give 7, while two at 6 leave 5.
    if (pStream == m_pStream && m_nIndex >= 0 && nIndex <= m_nIndex)
        m_nIndex += nCount;
}

void CWaveWatcher::OnEventsRemoved(CStream* pStream, int nIndex, int nCount)
{
    if (pStream != m_pStream || m_nIndex < nIndex)
        return;
    // Watching 5, removing three from 4 takes the event itself and gives -1; removing two from 1
    // gives 3.
    m_nIndex = m_nIndex < nIndex + nCount ? -1 : m_nIndex - nCount;
}

void CWaveWatcher::OnEventMoved(CStream* pStream, int nFrom, int nTo)
{
    if (pStream != m_pStream || m_nIndex < 0)
        return;
    if (m_nIndex == nFrom)
        m_nIndex = nTo;
    else if (m_nIndex == nTo)
        m_nIndex = nFrom;
}

void CToolWatchers::Add(std::unique_ptr<CWatcher> pWatcher)
{
    // A watcher added while a question of CheckAll waits joins when the check is over.
    auto& watchers = m_bChecking ? m_added : m_watchers;
    watchers.insert(watchers.begin(), std::move(pWatcher));
}

void CToolWatchers::CheckAll()
{
    // A question may let another call in while the loop below is still walking the list.
    if (m_bChecking)
        return;
    m_bChecking = true;
    m_answers = {};
    for (size_t i = 0; i < m_watchers.size();) {
        if (m_watchers[i]->Check(m_answers))
            ++i;
        else
            m_watchers.erase(m_watchers.begin() + static_cast<std::ptrdiff_t>(i));
    }
    m_bChecking = false;
    // Newcomers go in front, which keeps the newest-first order of Add.
    m_watchers.insert(m_watchers.begin(), std::make_move_iterator(m_added.begin()),
                      std::make_move_iterator(m_added.end()));
    m_added.clear();
}
