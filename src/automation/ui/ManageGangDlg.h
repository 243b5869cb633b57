#pragma once
// The group properties dialog: shows one group (gang) of console or strip controls, lets the
// user pick how its members follow one another and, for the custom type, each member's own
// start and end.
// Members are shown in steps of 127 (continuous) or 1 (two-state); typed values reach a
// member's record when the selection changes, before a swap and at OK, and reach the group only
// at OK. Cancel writes nothing.
// Thread: user-interface thread. The dialog holds a reference to the group while it lives.
#include <memory>
#include <vector>

#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

struct IAutomationGang;
struct IAutomationParam;
class CListBox;

constexpr UINT IDD_MANAGE_GANG = 895;
constexpr UINT IDC_GANG_ABSOLUTE = 26766;
constexpr UINT IDC_GANG_RELATIVE = 26767;
constexpr UINT IDC_GANG_MEMBERS = 26768;
constexpr UINT IDC_GANG_START = 26769;
constexpr UINT IDC_GANG_END = 26770;
constexpr UINT IDC_GANG_SWAP = 26771;
constexpr UINT IDS_GANG_TITLE = 26772;
constexpr UINT IDC_GANG_CUSTOM = 26773;
constexpr UINT IDC_GANG_HELP = 57670;

class CManageGangDlg : public CGenDialog
{
public:
    // The group types: every member takes the value, moves by the same step, or takes the same
    // place within its own start and end.
    enum EGangType { kAbsolute = 0, kRelative = 1, kCustom = 2 };

    // One member as the dialog edits it: start, end and value in the member's steps.
    struct CGangMember
    {
        explicit CGangMember(IAutomationParam* pParam);
        ~CGangMember();
        CGangMember(const CGangMember&) = delete;
        CGangMember& operator=(const CGangMember&) = delete;

        // 127 for a continuous member, 1 for a two-state one.
        double Scale() const { return bTwoState ? 1.0 : 127.0; }
        // The name its first connection gives, asked afresh each time.
        CString GetName() const;

        IAutomationParam* pParam;   // counted
        bool bTwoState = false;
        double dValue = 0.0;
        double dStart = 0.0;
        double dEnd = 0.0;
    };

    // pGang may be null: the window then opens empty and OK writes nothing.
    explicit CManageGangDlg(IAutomationGang* pGang, CWnd* pParent = nullptr);
    ~CManageGangDlg() override;

    BOOL OnInitDialog() override;
    // The member records, in the group's order, while the window is open.
    const std::vector<std::unique_ptr<CGangMember>>& GetMembers() const { return m_members; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void SetTypeRadios(int nType);
    void EnableMemberControls(BOOL bEnable);
    void BuildMembers();
    BOOL FillMemberList();
    CString FormatMemberLine(const CGangMember& member) const;
    void OnSelectMember();
    // The typed start and end into the selected member's record, its value kept between them.
    void CommitMember();
    void OnSwap();
    // Rewrites the selected line from its record.
    void RewriteSelectedLine();
    // The start and end fields into their properties; FALSE when one does not validate.
    BOOL ReadEdits();
    CListBox* GetList() const;

    IAutomationGang* m_pGang;   // counted; may be null
    int m_nGangType = kAbsolute;
    CGangMember* m_pSelected = nullptr;
    int m_nSelectedLine = -1;
    bool m_bChanged = false;   // an edit of start or end not yet committed
    std::vector<std::unique_ptr<CGangMember>> m_members;
    CPropInt m_start{0, 0, 127};
    CPropInt m_end{127, 0, 127};
    CPropEnum<EGangType> m_type{kAbsolute, kAbsolute, kCustom};
};
