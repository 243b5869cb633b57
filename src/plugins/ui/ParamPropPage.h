#pragma once
// The host's generic parameter page: a property page that shows one row per parameter of its
// plug-in (IMediaParamInfo) in the page's group (IParamPageGroups; every parameter when the
// plug-in has no groups): the parameter's label, range and unit, and a control by its kind: a
// check box for an on/off value, a choice list for an enumeration (by the names the plug-in
// gives its values, IParamValueNames, else by number), a slider with a value field for other
// values with a range, into which a value can be typed (Enter or leaving the field sets it). Values come from and go to the plug-in's IMediaParams. In a
// modal frame (the plug-in dialog) the values go to the plug-in on Apply, so Cancel leaves it
// as it was; in a frame that stays open beside the song (the effect property view) each change
// is applied at once, so that the user hears it. Every change tells the site the page is dirty.
// Thread: user-interface thread. A COM object: the last Release deletes it (and its window).
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/MediaParams.h"
#include "platform/ui/OlePropertyPage.h"

class CParamPageWnd;
struct IParamValueNames;
class CWnd;

// The control of row n of a page has id kFirstParamControlId + n; a slider row's value field
// kFirstParamValueId + n.
constexpr int kFirstParamControlId = 1100;
constexpr int kFirstParamValueId = 0x8000;   // above any count of rows

class CParamPropPage final : public CUnknownImpl<IPropertyPage>
{
public:
    explicit CParamPropPage(ULONG nGroup);

    HRESULT SetPageSite(IPropertyPageSite* pPageSite) override;
    HRESULT Activate(HWND hWndParent, const RECT* pRect, BOOL bModal) override;
    HRESULT Deactivate() override;
    // The group's title (the plug-in's, or "Параметры") and the size its rows need.
    HRESULT GetPageInfo(PROPPAGEINFO* pPageInfo) override;
    // One object (the plug-in) or none; an open page shows the object's values again.
    HRESULT SetObjects(ULONG cObjects, IUnknown** ppUnk) override;
    HRESULT Show(UINT nCmdShow) override;
    HRESULT Move(const RECT* pRect) override;
    HRESULT IsPageDirty() override;
    // The controls' values into the plug-in; E_UNEXPECTED without a plug-in that takes values.
    HRESULT Apply() override;
    // The generic page has no help of its own.
    HRESULT Help(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }

    // The page's window while active; null otherwise.
    CWnd* GetPageWindow() const;
    // Rows, in the plug-in's parameter order, and their texts (for the window and tests).
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    CString GetRowText(int nRow) const;
    CString GetRowValueText(int nRow) const;

    // A control of the window changed: its value text follows and the page turns dirty.
    void OnControlChanged(int nRow);
    // A value was typed into row nRow's field: held to the parameter's range (whole numbers
    // for a whole-number parameter) it moves the slider and goes on as a slider move does;
    // text that is no number puts the value back into the field and changes nothing.
    void OnValueTyped(int nRow);

    // Registers the page's class (one per group) with the class registry; harmless when
    // repeated.
    static void RegisterClasses();

private:
    ~CParamPropPage() override;
    struct CRow;

    void ReleaseObjects();
    void CollectRows();
    void OnRowValueChanged(CRow& row);
    // Takes the number typed into a slider row's field into the row (slider moved); false when
    // nothing changed.
    bool TakeTypedValue(CRow& row);
    // The items of an enumerated row's list: the plug-in's named values, else its whole numbers.
    void CollectChoices(CRow& row, IParamValueNames* pNames);
    void CreateRowControls();
    void ShowValues();
    CString GroupTitle() const;
    // The value row nRow's control stands for.
    MP_DATA ControlValue(const CRow& row) const;

    ULONG m_nGroup;
    IPropertyPageSite* m_pSite = nullptr;     // with a reference
    IMediaParamInfo* m_pInfo = nullptr;       // the plug-in's, with a reference; null without one
    IMediaParams* m_pValues = nullptr;        // null when its values cannot be set
    IUnknown* m_pObject = nullptr;            // the plug-in as given, with a reference
    std::vector<std::unique_ptr<CRow>> m_rows;
    std::unique_ptr<CParamPageWnd> m_pWnd;
    BOOL m_bModal = TRUE;
    BOOL m_bDirty = FALSE;
};
