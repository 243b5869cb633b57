/*
 * Builds a property page at run time from the parameters a plug-in object reports, without a
 * dialog template. SetObjects takes the object and collects one row for each parameter of the
 * page's group; Activate then makes the window and each row's controls, and ShowValues fills them.
 * A control's id is a base plus its row index, which is how the window turns a notification into a
 * row for OnControlChanged or OnValueTyped. Both end in OnRowValueChanged, which writes to the
 * plug-in at once on a modeless page and otherwise leaves that to Apply. Rows last until the next
 * change of object, the window only until Deactivate.
 */
#include "plugins/ui/ParamPropPage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/ResString.h"
#include "platform/base/CodePage.h"
#include "platform/base/Com.h"
#include "platform/base/TaskMem.h"
#include "platform/ui/CRect.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"
#include "plugins/ParamPages.h"
#include "plugins/TrackPlugIns.h"
#include "plugins/ui/Lv2UiPropPage.h"
#include "plugins/ui/PlugInPages.h"
#include "plugins/ui/resources.h"

namespace {

constexpr int kLineHeight = 20;
constexpr int kRowHeight = 2 * kLineHeight;
constexpr int kMargin = 8;
constexpr int kPageWidth = 360;
constexpr int kControlWidth = 240;
constexpr int kFloatSteps = 1000;
constexpr int kChoiceListHeight = 200;

CString Utf16Field(const WCHAR* pszField, size_t nMax)
{
    // The search is bounded because a name that fills the whole field may have no terminating
    // zero.
    const WCHAR* pEnd = std::find(pszField, pszField + nMax, WCHAR(0));
    return CString(Utf16ToUtf8(std::u16string_view(pszField, static_cast<size_t>(pEnd - pszField))).c_str());
}

CString ValueText(MP_DATA value)
{
    CString strValue;
    // %g keeps six significant digits, so 0.123456789 shows as 0.123457. The text is for display
    // and comparison; a slider row keeps its exact value in sliderValue.
    strValue.Format("%g", static_cast<double>(value));
    return strValue;
}

enum class EControl { None, Slider, Choice, Check };

// The range is tested before the type, so even a switch or a list gets no control when its maximum
// is not above its minimum. Without the interface that sets values, no row gets one.
EControl ControlKind(const MP_PARAMINFO& info, bool bSettable)
{
    if (!bSettable || info.mpdMaxValue <= info.mpdMinValue)
        return EControl::None;
    if (info.mpType == MPT_BOOL)
        return EControl::Check;
    if (info.mpType == MPT_ENUM)
        return EControl::Choice;
    return EControl::Slider;
}

// Slider positions and choice items: one per whole number for whole values, kFloatSteps across
// the range for the others.
int StepCount(const MP_PARAMINFO& info)
{
    const double dSpan = static_cast<double>(info.mpdMaxValue) - info.mpdMinValue;
    if (dSpan <= 0)
        return 0;
    // This counts the steps between positions: 0 to 4 gives 4 steps and the five positions 0 to 4.
    // The lower bound of 1 covers a narrow span such as 0.4, which would round to 0 and leave
    // nothing to divide by.
    return info.mpType == MPT_FLOAT ? kFloatSteps : std::max(1, static_cast<int>(std::lround(dSpan)));
}

// Maps a position to a value. For a float from -1 to 1, position 250 of 1000 gives -1 + 2 * 250 /
// 1000 = -0.5. The product is formed as a double, so no integer division drops the fraction.
MP_DATA StepValue(const MP_PARAMINFO& info, int nStep)
{
    const int nSteps = StepCount(info);
    if (nSteps == 0)
        return info.mpdMinValue;
    return static_cast<MP_DATA>(info.mpdMinValue +
                                (static_cast<double>(info.mpdMaxValue) - info.mpdMinValue) * nStep / nSteps);
}

int ValueStep(const MP_PARAMINFO& info, MP_DATA value)
{
    const int nSteps = StepCount(info);
    if (nSteps == 0)
        return 0;
    const double dSpan = static_cast<double>(info.mpdMaxValue) - info.mpdMinValue;
    return std::clamp(static_cast<int>(std::lround((value - info.mpdMinValue) / dSpan * nSteps)), 0, nSteps);
}

// The number a value field holds: a decimal comma is taken as a point; false for anything
// but a single number (blanks after it allowed).
bool ParseTypedValue(const CString& strText, double& dValue)
{
    std::string strNumber = strText.str();
    // With commas turned into points, "1,5" reads as 1.5, and "1,000.5" becomes "1.000.5", which
    // fails because the second point is left over.
    std::replace(strNumber.begin(), strNumber.end(), ',', '.');
    const char* pszStart = strNumber.c_str();
    char* pszEnd = nullptr;
    dValue = std::strtod(pszStart, &pszEnd);
    // An unmoved end pointer means that no number was found, as in an empty field. The finite test
    // rejects "inf", "nan" and numbers too large for a double, such as 1e999.
    if (pszEnd == pszStart || !std::isfinite(dValue))
        return false;
    while (*pszEnd == ' ' || *pszEnd == '\t')
        ++pszEnd;
    return *pszEnd == '\0';
}

}   // namespace

// A row's value field: Enter takes what was typed, as leaving the field does.
class CParamValueEdit final : public CEdit
{
public:
    CParamValueEdit(CParamPropPage& page, int nRow) : m_page(page), m_nRow(nRow) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN && wParam == VK_RETURN) {
            // Once the value is taken the field shows the accepted text, so leaving it afterwards
            // finds nothing changed and does not apply it twice.
            m_page.OnValueTyped(m_nRow);
            // Selecting the whole text lets the next typed number replace it.
            SetSel(0, -1);
            return 0;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }

private:
    CParamPropPage& m_page;
    int m_nRow;
};

// The page's window: it hands its controls' notifications to the page.
class CParamPageWnd final : public CWnd
{
public:
    explicit CParamPageWnd(CParamPropPage& page) : m_page(page) {}

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word holds the control's id and the high word what happened. Row 2's control has
        // the id kFirstParamControlId + 2, so the subtraction below gives the row back. The value
        // fields use a base of their own, and the two id ranges must not overlap.
        const int nId = LOWORD(wParam);
        const UINT nCode = HIWORD(wParam);
        if (nId >= kFirstParamControlId && nId < kFirstParamControlId + m_page.GetRowCount() &&
            (nCode == BN_CLICKED || nCode == CBN_SELCHANGE)) {
            m_page.OnControlChanged(nId - kFirstParamControlId);
            return TRUE;
        }
        if (nId >= kFirstParamValueId && nId < kFirstParamValueId + m_page.GetRowCount() && nCode == EN_KILLFOCUS) {
            m_page.OnValueTyped(nId - kFirstParamValueId);
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override
    {
        // The control passed in is the slider that moved, not a scroll bar, so it is used only as
        // a window to ask for its id. A null pointer gives the id 0.
        auto* pControl = reinterpret_cast<CWnd*>(pScrollBar);
        const int nId = pControl ? pControl->GetDlgCtrlID() : 0;
        if (nId >= kFirstParamControlId && nId < kFirstParamControlId + m_page.GetRowCount())
            m_page.OnControlChanged(nId - kFirstParamControlId);
        else
            CWnd::OnHScroll(nSBCode, nPos, pScrollBar);
    }

private:
    CParamPropPage& m_page;
};

// One parameter as the plug-in described it, with its controls. Each row has all the control
// members, but CreateRowControls makes windows only for the label, the control that kind selects
// and the value.
struct CParamPropPage::CRow
{
    struct CChoice
    {
        MP_DATA value;
        CString strText;
    };
    DWORD dwIndex = 0;
    MP_PARAMINFO info;
    EControl kind = EControl::None;
    MP_DATA sliderValue = 0;        // a slider row's value: its position's, or as typed
    std::vector<CChoice> choices;   // a choice list's items: the named values, else the steps
    // The item of the choice list nearest to value.
    int ChoiceOf(MP_DATA value) const
    {
        // On a tie the earlier item wins: 1.5 between items 1 and 2 picks 1. An empty list gives
        // -1, which ValueText answers with the plain number.
        const auto it = std::min_element(choices.begin(), choices.end(), [value](const CChoice& a, const CChoice& b) {
            return std::abs(a.value - value) < std::abs(b.value - value);
        });
        return it == choices.end() ? -1 : static_cast<int>(it - choices.begin());
    }
    // What the value field shows for value: a choice's name, else the number.
    CString ValueText(MP_DATA value) const
    {
        const int nChoice = kind == EControl::Choice ? ChoiceOf(value) : -1;
        return nChoice >= 0 ? choices[static_cast<size_t>(nChoice)].strText : ::ValueText(value);
    }
    CStatic label;
    CSliderCtrl slider;
    CComboBox choice;
    CButton check;
    CStatic value;                      // rows without a slider show their value here
    std::unique_ptr<CParamValueEdit> pValueEdit;   // a slider row's value, to read or type
    // The window that shows the row's value.
    CWnd& ValueWindow() { return pValueEdit ? static_cast<CWnd&>(*pValueEdit) : value; }
    const CWnd& ValueWindow() const { return pValueEdit ? static_cast<const CWnd&>(*pValueEdit) : value; }
};

CParamPropPage::CParamPropPage(ULONG nGroup) : m_nGroup(nGroup) {}

CParamPropPage::~CParamPropPage()
{
    // The window goes first, so that a notification sent while it is being destroyed still finds
    // the rows and the interfaces.
    Deactivate();
    ReleaseObjects();
    if (m_pSite)
        m_pSite->Release();
}

void CParamPropPage::RegisterClasses()
{
    // The static initialiser runs once, so repeated calls do not register the classes again. The
    // inner lambda captures i by value, which gives each class id a page of its own group.
    static const bool s_bRegistered = [] {
        for (ULONG i = 0; i < kMaxParamPages; ++i)
            RegisterPageClass(ParamPageClassId(i), [i]() -> IPropertyPage* { return new CParamPropPage(i); });
        return true;
    }();
    (void)s_bRegistered;
}

HRESULT CParamPropPage::SetPageSite(IPropertyPageSite* pPageSite)
{
    return HoldPageSite(&m_pSite, pPageSite);
}

void CParamPropPage::ReleaseObjects()
{
    for (IUnknown** ppHeld : {reinterpret_cast<IUnknown**>(&m_pInfo), reinterpret_cast<IUnknown**>(&m_pValues),
                              &m_pObject}) {
        // Each pointer is cleared after its release, so a second call, as from the destructor
        // after an object was taken away, does nothing.
        if (*ppHeld)
            (*ppHeld)->Release();
        *ppHeld = nullptr;
    }
}

// A count of 0 detaches the page: the references are released and the rows end up empty.
HRESULT CParamPropPage::SetObjects(ULONG cObjects, IUnknown** ppUnk)
{
    if (cObjects > 0 && (!ppUnk || !ppUnk[0]))
        return E_POINTER;
    IUnknown* pObject = cObjects > 0 ? ppUnk[0] : nullptr;
    // Setting the same object again only reloads the values; the window, the rows and the
    // references stay as they are.
    if (pObject == m_pObject) {
        ShowValues();
        return S_OK;
    }
    // Another plug-in: its rows are made when the frame activates the page again.
    Deactivate();
    ReleaseObjects();
    if (pObject) {
        pObject->AddRef();
        m_pObject = pObject;
        // Either interface may be missing. Without m_pInfo there are no rows; without m_pValues
        // the rows have labels but no controls, and Apply fails.
        pObject->QueryInterface(IID_IMediaParamInfo, reinterpret_cast<void**>(&m_pInfo));
        pObject->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&m_pValues));
    }
    CollectRows();
    return S_OK;
}

void CParamPropPage::CollectRows()
{
    m_rows.clear();
    DWORD dwCount = 0;
    if (!m_pInfo || FAILED(m_pInfo->GetParamCount(&dwCount)))
        return;
    IParamPageGroups* pGroups = nullptr;
    // m_pInfo was obtained from m_pObject, so the object is not null here. Grouping and value
    // names are optional extras, and their pointers are tested before use.
    m_pObject->QueryInterface(IID_IParamPageGroups, reinterpret_cast<void**>(&pGroups));
    IParamValueNames* pNames = nullptr;
    m_pObject->QueryInterface(IID_IParamValueNames, reinterpret_cast<void**>(&pNames));
    for (DWORD i = 0; i < dwCount; ++i) {
        // Without grouping this stays 0, so all parameters land on page 0 and the pages of other
        // groups are empty. With grouping, a parameter whose group can't be read is left out.
        ULONG nGroup = 0;
        if (pGroups && FAILED(pGroups->GetParamGroup(i, &nGroup)))
            continue;
        auto pRow = std::make_unique<CRow>();
        // The plug-in's index is kept because it differs from the row's: if this page holds
        // parameters 2 and 5, they are rows 0 and 1.
        pRow->dwIndex = i;
        if (nGroup == m_nGroup && SUCCEEDED(m_pInfo->GetParamInfo(i, &pRow->info))) {
            pRow->kind = ControlKind(pRow->info, m_pValues != nullptr);
            if (pRow->kind == EControl::Choice)
                CollectChoices(*pRow, pNames);
            m_rows.push_back(std::move(pRow));
        }
    }
    if (pGroups)
        pGroups->Release();
    if (pNames)
        pNames->Release();
}

// Names from the plug-in win over generated items. A name that can't be read is skipped, so an
// item's position need not equal its name index; the value stored with it is what counts.
void CParamPropPage::CollectChoices(CRow& row, IParamValueNames* pNames)
{
    ULONG nNames = 0;
    if (pNames && SUCCEEDED(pNames->GetValueNameCount(row.dwIndex, &nNames))) {
        for (ULONG n = 0; n < nNames; ++n) {
            MP_DATA value = 0;
            WCHAR szName[64] = {};
            if (SUCCEEDED(pNames->GetValueName(row.dwIndex, n, &value, szName)))
                row.choices.push_back({value, Utf16Field(szName, std::size(szName))});
        }
    }
    if (!row.choices.empty())
        return;
    // The end is included, so a range of 0 to 3 gives the items 0, 1, 2 and 3. The list thus has
    // at least one item, which ControlValue relies on.
    for (int nStep = 0; nStep <= StepCount(row.info); ++nStep) {
        const MP_DATA value = StepValue(row.info, nStep);
        row.choices.push_back({value, ValueText(value)});
    }
}

// Falls back to the general title when there is no object, no grouping or no title for this group.
CString CParamPropPage::GroupTitle() const
{
    IParamPageGroups* pGroups = nullptr;
    if (m_pObject && SUCCEEDED(m_pObject->QueryInterface(IID_IParamPageGroups, reinterpret_cast<void**>(&pGroups)))) {
        WCHAR szTitle[64] = {};
        const HRESULT hr = pGroups->GetGroupTitle(m_nGroup, szTitle);
        pGroups->Release();
        if (SUCCEEDED(hr))
            return Utf16Field(szTitle, std::size(szTitle));
    }
    return LoadResString(nullptr, IDS_PARAM_PAGE_TITLE);
}

HRESULT CParamPropPage::GetPageInfo(PROPPAGEINFO* pPageInfo)
{
    if (!pPageInfo)
        return E_POINTER;
    *pPageInfo = PROPPAGEINFO();
    pPageInfo->cb = sizeof(PROPPAGEINFO);
    const std::u16string title = Utf8ToUtf16(GroupTitle().c_str());
    // Copied to task memory because the caller frees the title.
    pPageInfo->pszTitle = CoTaskMemDupString(title.c_str());
    pPageInfo->size.cx = kPageWidth;
    // The margins at top and bottom plus two lines a row: 3 rows give 16 + 40 * 3 = 136. A page
    // without rows keeps the height of one.
    pPageInfo->size.cy = 2 * kMargin + kRowHeight * std::max(1, GetRowCount());
    return S_OK;
}

HRESULT CParamPropPage::Activate(HWND hWndParent, const RECT* pRect, BOOL bModal)
{
    if (!pRect)
        return E_POINTER;
    // A page has one window at a time; Deactivate must come before another Activate.
    if (m_pWnd)
        return E_UNEXPECTED;
    // Decides in OnRowValueChanged whether a change goes to the plug-in at once or waits for
    // Apply.
    m_bModal = bModal;
    m_pWnd = std::make_unique<CParamPageWnd>(*this);
    if (!m_pWnd->CreateEx(0, "ParamPropPage", "", WS_CHILD | WS_CLIPCHILDREN | DS_CONTROL, *pRect,
                          CWnd::FromHandle(hWndParent), 0)) {
        // Without this reset the failed window would make each later Activate return E_UNEXPECTED.
        m_pWnd.reset();
        return E_FAIL;
    }
    CreateRowControls();
    // Needs the controls made above, and also clears the dirty flag.
    ShowValues();
    RememberPlugInFace(m_pObject, false);
    return S_OK;
}

void CParamPropPage::CreateRowControls()
{
    int y = kMargin;
    const int nRight = kPageWidth - kMargin;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CRow& row = *m_rows[i];
        const UINT nId = static_cast<UINT>(kFirstParamControlId) + static_cast<UINT>(i);
        CString strLabel = ParamLabelOf(row.info);
        // A parameter without a label shows its number, counted from 1: index 0 becomes "1".
        if (strLabel.IsEmpty())
            strLabel.Format("%u", static_cast<unsigned>(row.dwIndex + 1));
        CString strText;
        // A label "Gain" with the range -60 to 12 and the unit dB reads "Gain: -60 … 12 dB".
        strText.Format("%s: %g … %g", strLabel.c_str(), static_cast<double>(row.info.mpdMinValue),
                       static_cast<double>(row.info.mpdMaxValue));
        const CString strUnit = Utf16Field(row.info.szUnitText, std::size(row.info.szUnitText));
        if (!strUnit.IsEmpty())
            strText += " " + strUnit;
        row.label.Create(strText, WS_CHILD | WS_VISIBLE, CRect(kMargin, y, nRight, y + kLineHeight), m_pWnd.get());
        y += kLineHeight;
        const CRect rcControl(kMargin, y, kMargin + kControlWidth, y + kLineHeight);
        switch (row.kind) {
        case EControl::Slider:
            row.slider.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, rcControl, m_pWnd.get(), nId);
            row.slider.SetRange(0, StepCount(row.info));
            break;
        case EControl::Choice:
            // The height given to a drop-down box includes its opened list, so it is much more
            // than a line; closed, the box takes only its own height.
            row.choice.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                              CRect(rcControl.left, rcControl.top, rcControl.right, rcControl.top + kChoiceListHeight),
                              m_pWnd.get(), nId);
            for (const CRow::CChoice& choice : row.choices)
                row.choice.AddString(choice.strText);
            break;
        case EControl::Check:
            // An automatic check box flips itself before it reports the click, so ControlValue
            // already reads the new state.
            row.check.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, rcControl, m_pWnd.get(), nId);
            break;
        case EControl::None:
            break;
        }
        // The value gets what is left of the line: from 8 + 240 + 8 = 256 to 352, 96 wide.
        const CRect rcValue(kMargin + kControlWidth + kMargin, y, nRight, y + kLineHeight);
        if (row.kind == EControl::Slider) {
            // The edit field gets its row index so that Enter can name the row; leaving the field
            // reaches the same row through its id.
            row.pValueEdit = std::make_unique<CParamValueEdit>(*this, static_cast<int>(i));
            row.pValueEdit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, rcValue, m_pWnd.get(),
                                   static_cast<UINT>(kFirstParamValueId) + static_cast<UINT>(i));
        } else {
            row.value.Create("", WS_CHILD | WS_VISIBLE, rcValue, m_pWnd.get());
        }
        y += kLineHeight;
    }
}

void CParamPropPage::ShowValues()
{
    if (!m_pWnd || !m_pValues)
        return;
    for (const std::unique_ptr<CRow>& pRow : m_rows) {
        CRow& row = *pRow;
        MP_DATA value = 0;
        // A parameter that can't be read keeps what its controls showed before, and the other rows
        // still load.
        if (FAILED(m_pValues->GetParam(row.dwIndex, &value)))
            continue;
        switch (row.kind) {
        case EControl::Slider:
            // The exact value is kept beside the position: 0.12345 in a float range of 0 to 1 puts
            // the slider at 123, but Apply writes back 0.12345, not 0.123.
            row.sliderValue = value;
            row.slider.SetPos(ValueStep(row.info, value));
            break;
        case EControl::Choice:
            row.choice.SetCurSel(row.ChoiceOf(value));
            break;
        case EControl::Check:
            // Anything above the minimum counts as on; Apply then writes the maximum for it.
            row.check.SetCheck(value > row.info.mpdMinValue ? BST_CHECKED : BST_UNCHECKED);
            break;
        case EControl::None:
            break;
        }
        row.ValueWindow().SetWindowText(row.ValueText(value));
    }
    m_bDirty = FALSE;
}

MP_DATA CParamPropPage::ControlValue(const CRow& row) const
{
    switch (row.kind) {
    case EControl::Slider:
        return row.sliderValue;
    case EControl::Choice:
        // No selection gives -1, which the clamp turns into the first item.
        return row.choices[static_cast<size_t>(std::clamp(row.choice.GetCurSel(), 0, static_cast<int>(row.choices.size()) - 1))].value;
    case EControl::Check:
        return row.check.GetCheck() == BST_CHECKED ? row.info.mpdMaxValue : row.info.mpdMinValue;
    case EControl::None:
        break;
    }
    return row.info.mpdMinValue;
}

void CParamPropPage::OnControlChanged(int nRow)
{
    CRow& row = *m_rows[static_cast<size_t>(nRow)];
    // Moving the slider replaces a typed value with the one of its position. The row index is not
    // checked here; the window's handlers pass only ids within the row count.
    if (row.kind == EControl::Slider)
        row.sliderValue = StepValue(row.info, row.slider.GetPos());
    OnRowValueChanged(row);
}

void CParamPropPage::OnValueTyped(int nRow)
{
    if (!m_pWnd || nRow < 0 || nRow >= GetRowCount())
        return;
    CRow& row = *m_rows[static_cast<size_t>(nRow)];
    if (TakeTypedValue(row))
        OnRowValueChanged(row);
}

// True only when the field held a new, valid number. The field's text is then left as typed, and
// the callers rewrite it from sliderValue.
bool CParamPropPage::TakeTypedValue(CRow& row)
{
    if (!row.pValueEdit)
        return false;
    CString strText;
    // The comparison is between texts, not numbers. A value shown as 0.123457 keeps its further
    // digits when the user merely passes through the field.
    row.pValueEdit->GetWindowText(strText);
    // Leaving the field unchanged changes nothing.
    if (strText == row.ValueText(row.sliderValue))
        return false;
    double dTyped = 0;
    if (!ParseTypedValue(strText, dTyped)) {
        // Text that is no number is replaced by the current value, which stays in force.
        row.pValueEdit->SetWindowText(row.ValueText(row.sliderValue));
        return false;
    }
    // Held to what the parameter takes: its range, and whole numbers for a whole-number one.
    if (row.info.mpType != MPT_FLOAT)
        dTyped = std::round(dTyped);
    // Rounding comes before the clamp: for a whole-number range of 1 to 10, "12,6" becomes 13 and
    // then 10.
    row.sliderValue = static_cast<MP_DATA>(std::clamp(dTyped, static_cast<double>(row.info.mpdMinValue),
                                                      static_cast<double>(row.info.mpdMaxValue)));
    // The slider moves to the nearest position, while sliderValue keeps the number as taken.
    row.slider.SetPos(ValueStep(row.info, row.sliderValue));
    return true;
}

void CParamPropPage::OnRowValueChanged(CRow& row)
{
    // Shows the value as accepted, after rounding and clamping, and not as it was typed.
    row.ValueWindow().SetWindowText(row.ValueText(ControlValue(row)));
    m_bDirty = TRUE;
    // Apply clears the flag set above, so a modeless page is clean again once the value is
    // written; a modal one stays dirty until its frame applies it.
    if (!m_bModal)
        Apply();
    if (m_pSite)
        m_pSite->OnStatusChange(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
}

HRESULT CParamPropPage::Apply()
{
    if (!m_pValues)
        return E_UNEXPECTED;
    // Without a window there is nothing the user could have changed, so the plug-in's values are
    // left as they are.
    if (!m_pWnd)
        return S_OK;
    for (const std::unique_ptr<CRow>& pRow : m_rows) {
        // A value typed but not yet taken (OK pressed straight from the field) counts.
        if (TakeTypedValue(*pRow))
            pRow->pValueEdit->SetWindowText(pRow->ValueText(pRow->sliderValue));
        // All rows with a control are written, not just the changed one. Rows without one are
        // skipped, since ControlValue would give their minimum and overwrite the real value.
        if (pRow->kind != EControl::None)
            m_pValues->SetParam(pRow->dwIndex, ControlValue(*pRow));
    }
    m_bDirty = FALSE;
    return S_OK;
}

HRESULT CParamPropPage::Deactivate()
{
    if (!m_pWnd)
        return S_OK;
    // The window is destroyed before its object is freed. The rows stay, so the next Activate can
    // make their controls again.
    m_pWnd->DestroyWindow();
    m_pWnd.reset();
    return S_OK;
}

HRESULT CParamPropPage::Show(UINT nCmdShow)
{
    return ShowPageWindow(m_pWnd.get(), nCmdShow);
}

HRESULT CParamPropPage::Move(const RECT* pRect)
{
    return MovePageWindow(m_pWnd.get(), pRect);
}

HRESULT CParamPropPage::IsPageDirty()
{
    // S_FALSE is a success code that means "unchanged", so callers must compare it with S_OK and
    // not merely test for failure.
    return m_bDirty ? S_OK : S_FALSE;
}

CWnd* CParamPropPage::GetPageWindow() const
{
    return m_pWnd.get();
}

CString CParamPropPage::GetRowText(int nRow) const
{
    CString strText;
    if (m_pWnd && nRow >= 0 && nRow < GetRowCount())
        m_rows[static_cast<size_t>(nRow)]->label.GetWindowText(strText);
    return strText;
}

// Reads what the window shows at the moment, which for a slider row may be text typed but not yet
// taken. Without a window or for a row out of range the result is empty.
CString CParamPropPage::GetRowValueText(int nRow) const
{
    CString strText;
    if (m_pWnd && nRow >= 0 && nRow < GetRowCount())
        m_rows[static_cast<size_t>(nRow)]->ValueWindow().GetWindowText(strText);
    return strText;
}
