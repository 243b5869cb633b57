#pragma once
// The four adaptors of bound controls (see PropertyBinder.h): an edit field with its
// property edit control, a check box, a group of automatic radio buttons, and a track bar.
// Thread: user-interface thread.
#include <memory>

#include "platform/ui/Controls.h"
#include "uikit/ui/PropEditCtrl.h"
#include "uikit/ui/PropertyBinder.h"

class CDlgItemEdit : public CDlgItem
{
public:
    explicit CDlgItemEdit(CProperty* pProp);
    // Subclasses the edit; numeric properties get a spin and the edit narrows for it.
    void Attach(int nID, CWnd* pDlg, CSeq* pSeq) override;
    // A clone parses the text; a failure shows the range message when the property has a
    // range ("Please enter a value from %s through %s").
    BOOL Validate(int nID, CWnd* pDlg, CSeq* pSeq) override;
    void Exchange(BOOL bSave, int nID, CWnd* pDlg, CSeq* pSeq) override;

private:
    CPropEditCtrl m_edit;
};

// The check state 0, 1 or 2 as a VT_I4 value.
class CDlgItemCheckBox : public CDlgItem
{
public:
    using CDlgItem::CDlgItem;
    void Exchange(BOOL bSave, int nID, CWnd* pDlg, CSeq* pSeq) override;
};

// The number of the checked button from 0, -1 for none. The group runs from the bound button
// to the next control with WS_GROUP; only radio buttons count.
class CDlgItemRadioGroup : public CDlgItem
{
public:
    using CDlgItem::CDlgItem;
    void Exchange(BOOL bSave, int nID, CWnd* pDlg, CSeq* pSeq) override;
};

// The track bar's range is the property's (disabled without one); a vertical bar runs from
// the maximum at the top.
class CDlgItemSlider : public CDlgItem
{
public:
    using CDlgItem::CDlgItem;
    void Attach(int nID, CWnd* pDlg, CSeq* pSeq) override;
    void Exchange(BOOL bSave, int nID, CWnd* pDlg, CSeq* pSeq) override;

private:
    CSliderCtrl m_slider;
    int m_nMin = 0;
    int m_nMax = 0;
};
