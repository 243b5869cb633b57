#pragma once
// Edits one envelope node: its time in a format the user picks (measure:beat:tick, samples,
// SMPTE, seconds) and its value in the unit of the envelope's parameter.
// Thread: user-interface thread.
#include <memory>

#include "foundation/XTime.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropSamples.h"
#include "uikit/ui/GenDialog.h"

class CSeq;
class CStream;

class CEditNodeDlg : public CGenDialog
{
public:
    // The unit a node's value is shown in.
    enum EValueKind
    {
        kDecibels = 0,
        kPan = 1,
        kPercent = 2,
        kMidiValue = 3,
        kFourteenBit = 4,
        kPitchWheel = 5,
    };

    // The node at time with the normalised value dValue (0..1), shown in nValueKind's unit
    // (any other kind shows percent); times are formatted on pSeq.
    CEditNodeDlg(CSeq* pSeq, const CXTime& time, double dValue, int nValueKind, CWnd* pParent = nullptr);
    ~CEditNodeDlg() override;

    // The value kind of an envelope stream's parameter.
    static int ValueKindOf(CStream* pStream);

    // Runs the dialog; on OK the value and time are read back.
    INT_PTR DoModal() override;
    double GetValue() const { return m_dValue; }
    const CXTime& GetTime() const { return m_time.Get(); }

    // Checks the radio button of the time's format.
    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The time text parsed in the current format into the time property; unparsable text
    // leaves it.
    void ParseTimeText();
    // Switches the time to nFormat and shows it again.
    void SwitchTimeFormat(int nFormat);
    // The normalised value from the value property.
    double ReadValue() const;

    CSeq* m_pSeq;
    double m_dValue;
    int m_nValueKind;
    CPropXTime m_time;
    std::unique_ptr<CPropDBFine> m_pDecibels;
    std::unique_ptr<CPropPan> m_pPan;
    std::unique_ptr<CPropDouble> m_pPercent;
    std::unique_ptr<CPropInt> m_pInt;
};
