/*
 * Breaks clip links in one walk over the selected clips. The independent method changes each clip
 * during the walk, while a new linked group is only collected there and separated as a whole
 * afterwards.
 */
#include "commands/UnlinkClips.h"

#include "commands/CommandOptions.h"
#include "commands/resources.h"
#include "editing/Selection.h"
#include "foundation/ResString.h"
#include "model/Stream.h"

CString CCmdUnlinkClips::GetName()
{
    return LoadResString(nullptr, IDS_UNLINK_CLIPS_NAME);
}

BOOL CCmdUnlinkClips::RunWithOptions(CSelection* pSelection)
{
    return pSelection && AskCommandOptions(this, pSelection) && Execute(pSelection);
}

BOOL CCmdUnlinkClips::DoIt(CSelection* pWorking)
{
    m_group.RemoveAll();
    BOOL bDone = pWorking->ForEachStream(this, TRUE, 0);
    // An empty group is skipped because GetAt(0) needs a first member; a failed walk separates
    // nothing.
    if (bDone && m_method.Get() == EUnlinkMethod::kNewLinkedGroup && m_group.GetCount() > 0)
        bDone = m_group.GetAt(0)->SeparateLinksOutsideSet(m_group);
    // Keeps no clip pointers beyond the run.
    m_group.RemoveAll();
    return bDone;
}

int CCmdUnlinkClips::Visit(CSelection*, CStream* pStream)
{
    switch (m_method.Get()) {
    case EUnlinkMethod::kNewLinkedGroup:
        return m_group.Add(pStream) ? kVisitNext : kVisitStop;
    case EUnlinkMethod::kIndependent:
        return pStream->MakeEventsUnique() ? kVisitNext : kVisitStop;
    }
    return kVisitStop;
}
