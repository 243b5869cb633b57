#pragma once
// The meter/key dialog: one meter and key-signature change, its measure, beats per measure,
// beat value and key. An insert may name any measure; a change keeps the entry's measure. On
// OK the caller learns whether the meter (measure, numerator or beat value) and whether the
// key (measure or key) changed.
// Thread: user-interface thread.
#include "model/MeterMap.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

class CMeterKeyDlg : public CGenDialog
{
public:
    // Edits entry in place on OK.
    CMeterKeyDlg(CMeterEntry& entry, BOOL bInsert, CWnd* pParent = nullptr);

    BOOL m_bMeterChanged = FALSE;
    BOOL m_bKeyChanged = FALSE;

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;

private:
    CMeterEntry& m_entry;
    BOOL m_bInsert;
    CPropInt m_measure;
    CPropInt m_numerator;
};

// Runs the dialog on entry; TRUE on OK, with the flags set.
BOOL RunMeterKeyDialog(CMeterEntry& entry, BOOL bInsert, BOOL* pMeterChanged, BOOL* pKeyChanged);
