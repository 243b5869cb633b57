#pragma once
// What a strip control asks of the automation parameter it is bound to. The program binds
// every control through a widget connection (CWidgetStripLink below); the control sees only
// this narrow set of requests, so its value model can be checked against a recording fake.
// Thread: user-interface thread, except where an operation says otherwise.
#include <functional>
#include <string_view>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CWidgetAdvise;
class CWidgetParamConnection;
struct IAutomationGangList;
struct IParamConnection;
struct IUnknown;

// Takes one group of a menu of groups: its command, colour, name and whether the parameter is in it.
using CGroupItemSink = std::function<void(UINT nCommand, COLORREF color, const CString& strName, BOOL bChecked)>;

class CStripParamLink
{
public:
    virtual ~CStripParamLink() = default;

    // Attaches to the parameter (the widget connection's Connect).
    virtual HRESULT Activate() = 0;
    // Sets the parameter from 0..1 with this link as the sender, so the control is not told
    // again; E_INVALIDARG outside 0..1.
    virtual HRESULT SetNormalizedValue(double dValue) = 0;
    // Brackets an edit gesture ("touch") of the parameter; 0 when the parameter took it.
    virtual HRESULT BeginGesture() = 0;
    virtual HRESULT EndGesture() = 0;
    // Around a gesture made with Ctrl held: the parameter out of its group and back in.
    virtual HRESULT SuspendGroup() = 0;
    virtual HRESULT ResumeGroup() = 0;
    virtual HRESULT SetArm(BOOL bArm) = 0;
    virtual HRESULT SetEnabled(BOOL bEnabled) = 0;
    // False for the switch class, whose parameters cannot be armed.
    virtual bool IsArmable() = 0;
    virtual HRESULT JoinGroupAt(IAutomationGangList* pGroups, int nIndex) = 0;
    virtual HRESULT LeaveGroup() = 0;
    // Hands append each group of pGroups, with commands from nFirstCommand up.
    virtual HRESULT ListGroups(const CGroupItemSink& append, UINT nFirstCommand, IAutomationGangList* pGroups) = 0;
    // The parameter's range inside its group, in the control's units.
    virtual HRESULT GetGroupRange(double* pLow, double* pHigh) = 0;
    virtual HRESULT SetGroupRange(double dLow, double dHigh) = 0;
    // The parameter index the link targets now.
    virtual int GetParamIndex() = 0;
    // Moves to another owner and index, keeping value, arm and group.
    virtual HRESULT Retarget(int nOwner, int nIndex) = 0;
    // Drops the parameter's control links and envelope playback.
    virtual HRESULT ResetLinks() = 0;
    // Pushes the parameter's value into the control when they differ.
    virtual HRESULT SyncWidget() = 0;
    // The connection itself with a reference added; null for a link without one.
    virtual IParamConnection* GetConnection() = 0;
    // The control goes away: it is never called through this link again, and the link
    // detaches from its parameter. Called once, before the link is deleted.
    virtual void Disconnect() = 0;
};

// The binding record a strip hands to CTVControl::Bind.
struct CStripBinding
{
    CString strName;            // display name
    double dDefault = 0.0;
    GUID connectionClass{};     // kStripKind for continuous controls, the switch class for buttons
    GUID ownerClass{};          // track, aux bus or main bus
    int nOwner = 0;             // the track or bus number
    GUID paramKind{};           // volume, pan, send level ...
    CString strKindName;        // GetParamKindName (paramKind)
    int nIndex = 0;             // which parameter of that kind on the owner
};

// A link through a new widget connection on pAutomationDoc, showing the parameter's value on
// pControl at once. On failure *ppLink stays null and the connection's code is returned.
HRESULT CreateWidgetStripLink(const CStripBinding& binding, CWidgetAdvise* pControl, IUnknown* pAutomationDoc,
                              CStripParamLink** ppLink);

// The display name of a parameter kind, from the engine's parameter-name service; empty for a
// null or unknown kind.
CString GetParamKindName(const GUID* pKind);
