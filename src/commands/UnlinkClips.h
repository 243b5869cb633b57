#pragma once
// Unlink Clips: breaks the links of the selected clips, which share their events with other
// clips. Either the selected clips keep their links among themselves and leave the unselected
// ones (a new linked group), or every selected clip gets events of its own.
// Thread: user-interface thread.
#include "editing/Command.h"
#include "editing/ForEach.h"
#include "foundation/Set.h"
#include "shell/EditCommandIds.h"
#include "uikit/PropNumeric.h"

class CStream;

enum class EUnlinkMethod : int
{
    kNewLinkedGroup = 0,
    kIndependent = 1,
};

class CCmdUnlinkClips final : public CCommand, public IForEachStream
{
public:
    static constexpr UINT kCommandId = ID_EDIT_UNLINK_CLIPS;

    UINT GetCommandId() override { return kCommandId; }
    CString GetName() override;
    // The dialog (through the options hook) sets the method.
    BOOL RunWithOptions(CSelection* pSelection) override;
    BOOL DoIt(CSelection* pWorking) override;
    int Visit(CSelection* pSelection, CStream* pStream) override;

    CPropEnum<EUnlinkMethod>& GetMethod() { return m_method; }

private:
    CPropEnum<EUnlinkMethod> m_method{EUnlinkMethod::kNewLinkedGroup, 0, 1};
    CSet<CStream*> m_group;   // during DoIt, for a new linked group
};
