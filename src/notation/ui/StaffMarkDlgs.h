#pragma once
// The property dialogs of one staff mark each: a lyric or an expression text (time and text)
// and a hairpin (time, direction and length). The staff view fills the properties from the
// mark, runs the dialog and, after OK, writes them into a copy of the mark that replaces it as
// one undo step; validation and restoring on Cancel come from the property binder.
// Thread: user-interface thread. The context song must outlive the dialog.
#include "uikit/PropNumeric.h"
#include "uikit/PropText.h"
#include "uikit/PropTime.h"
#include "uikit/ui/GenDialog.h"

class CEvent;
class CSeq;

// A lyric (bLyric) or an expression text.
class CMarkTextPropsDlg : public CGenDialog
{
public:
    CMarkTextPropsDlg(bool bLyric, CSeq* pSeq, const CEvent& mark, CWnd* pParent = nullptr);
    // The edited time and text into the copy of the mark.
    void Apply(CEvent& mark) const;

    CPropTime m_time;
    CPropText m_text;
};

class CHairpinPropsDlg : public CGenDialog
{
public:
    enum EDirection { kCrescendo = 0, kDiminuendo = 1 };

    CHairpinPropsDlg(CSeq* pSeq, const CEvent& hairpin, CWnd* pParent = nullptr);
    // The edited time, direction and length into the copy of the hairpin.
    void Apply(CEvent& hairpin) const;

    CPropTime m_time;
    CPropInt m_direction;   // an EDirection: the radio group's first or second button
    CPropDur m_length;
};
