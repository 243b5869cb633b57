#pragma once
// Test support for strip controls: a host strip that records what its controls ask of it, a
// link that records what a control asks of its parameter, and a plain control to put in them.
// Other folders' strip-control tests use them too.
#include <memory>
#include <string>
#include <vector>

#include "automation/StripControl.h"
#include "automation/StripControlSite.h"
#include "uikit/Property.h"

// A strip without a window: a fixed size and name, and logs of repaints, status texts, tool
// rectangles and modified marks.
class CTestStripHost : public CTVControlSite
{
public:
    void SetSize(int cx, int cy) override { m_size = {cx, cy}; }
    void GetSize(SIZE* pSize) const override { *pSize = m_size; }
    void Invalidate() override { ++nWholeRepaints; }
    BOOL IsTrackStrip() const override { return TRUE; }
    BOOL IsCurrent() const override { return FALSE; }
    BOOL IsSelected() const override { return FALSE; }
    int GetObjectNumber() const override { return nObject; }
    void GetObjectType(GUID* pType) const override { *pType = GUID_NULL; }
    void GetObjectName(CString* pName) const override { *pName = strName; }
    CToolTipCtrl* GetToolTip() override { return nullptr; }
    void ClientToScreen(POINT*) const override {}
    void ScreenToClient(POINT*) const override {}
    CWnd* GetWindow() override { return nullptr; }
    void ArrangeControls() override { ++nArranges; }
    void EditControlValue(CProperty*, const RECT*, int* pConfirmed) override { *pConfirmed = 0; }
    void InvalidateControl(CTVControl* pControl) override { repainted.push_back(pControl); }
    void UpdateAllViews(int nHint, int nObject) override { hints.push_back({nHint, nObject}); }
    void SetModified() override { ++nModified; }
    void SetToolRect(int nToolId, const RECT& rc) override { toolRects.push_back({nToolId, rc}); }
    void SetStatusText(const CString& strText) override { statusTexts.push_back(static_cast<LPCSTR>(strText)); }
    BOOL IsControlKeyDown() const override { return bCtrlDown; }

    struct CToolRect { int nId; RECT rc; };
    struct CHint { int nHint; int nObject; };
    CString strName = "Track 1";
    int nObject = 0;
    bool bCtrlDown = false;
    int nWholeRepaints = 0;
    int nArranges = 0;
    int nModified = 0;
    std::vector<CTVControl*> repainted;
    std::vector<CHint> hints;
    std::vector<CToolRect> toolRects;
    std::vector<std::string> statusTexts;

private:
    SIZE m_size{100, 60};
};

// A host whose typed entry answers with the text the test gives, read in the host's song.
class CTypingStripHost final : public CTestStripHost
{
public:
    void EditControlValue(CProperty* pValue, const RECT*, int* pConfirmed) override
    {
        *pConfirmed = bConfirm && pValue->Parse(strTyped, GetSeq());
    }
    CString strTyped;
    bool bConfirm = true;
};

// A control that draws nothing; the base class's behaviour alone.
class CPlainTestControl : public CTVControl
{
public:
    using CTVControl::CTVControl;
    void Draw(CDC*) override {}
};

// Records every request a control makes of its parameter, in order, as short words; answers
// with the configured codes. The log lives in a shared vector so that it outlives the link,
// which the control owns.
class CRecordingStripLink : public CStripParamLink
{
public:
    struct CAnswers
    {
        HRESULT hrActivate = S_OK;
        HRESULT hrGesture = S_OK;
        HRESULT hrArm = S_OK;
        bool bArmable = true;
        double dGroupLow = 0.0;
        double dGroupHigh = 1.0;
        int nParamIndex = 0;
    };
    using CLog = std::vector<std::string>;

    explicit CRecordingStripLink(std::shared_ptr<CLog> pLog) : m_pLog(std::move(pLog)) {}
    CRecordingStripLink(std::shared_ptr<CLog> pLog, CAnswers answers)
        : m_pLog(std::move(pLog)), m_answers(answers) {}

    HRESULT Activate() override { return Note("activate", m_answers.hrActivate); }
    HRESULT SetNormalizedValue(double dValue) override { return Note("send " + Number(dValue), S_OK); }
    HRESULT BeginGesture() override { return Note("begin", m_answers.hrGesture); }
    HRESULT EndGesture() override { return Note("end", m_answers.hrGesture); }
    HRESULT SuspendGroup() override { return Note("suspend", S_OK); }
    HRESULT ResumeGroup() override { return Note("resume", S_OK); }
    HRESULT SetArm(BOOL bArm) override { return Note(bArm ? "arm" : "disarm", m_answers.hrArm); }
    HRESULT SetEnabled(BOOL bEnabled) override { return Note(bEnabled ? "enable" : "disable", S_OK); }
    bool IsArmable() override { return m_answers.bArmable; }
    HRESULT JoinGroupAt(IAutomationGangList*, int nIndex) override { return Note("join " + std::to_string(nIndex), S_OK); }
    HRESULT LeaveGroup() override { return Note("leave", S_OK); }
    // The groups the test gave, the one at nCheckedGroup checked.
    HRESULT ListGroups(const CGroupItemSink& append, UINT nFirstCommand, IAutomationGangList*) override
    {
        for (size_t i = 0; i < groups.size(); ++i)
            append(nFirstCommand + static_cast<UINT>(i), 0, groups[i].c_str(), static_cast<int>(i) == nCheckedGroup);
        return S_OK;
    }
    HRESULT GetGroupRange(double* pLow, double* pHigh) override
    {
        *pLow = m_answers.dGroupLow;
        *pHigh = m_answers.dGroupHigh;
        return S_OK;
    }
    HRESULT SetGroupRange(double dLow, double dHigh) override
    {
        return Note("range " + Number(dLow) + " " + Number(dHigh), S_OK);
    }
    int GetParamIndex() override { return m_answers.nParamIndex; }
    HRESULT Retarget(int nOwner, int nIndex) override
    {
        return Note("retarget " + std::to_string(nOwner) + " " + std::to_string(nIndex), S_OK);
    }
    HRESULT ResetLinks() override { return Note("reset", S_OK); }
    HRESULT SyncWidget() override { return Note("sync", S_OK); }
    IParamConnection* GetConnection() override { return nullptr; }
    void Disconnect() override { Note("disconnect", S_OK); }

    std::vector<std::string> groups;
    int nCheckedGroup = -1;

    static std::string Number(double d)
    {
        char sz[32];
        std::snprintf(sz, sizeof(sz), "%g", d);
        return sz;
    }

private:
    HRESULT Note(const std::string& strWhat, HRESULT hr)
    {
        m_pLog->push_back(strWhat);
        return hr;
    }

    std::shared_ptr<CLog> m_pLog;
    CAnswers m_answers;
};
