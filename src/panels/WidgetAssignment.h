#pragma once
// A quick change of a widget's target in Use mode: the track number, or in port mode the port,
// typed as a number, checked against the range the quick change offers and given to the
// widget's target node. A constant target takes the number as its new text; a variable target
// takes it as its value and keeps its text, so every widget that names the variable follows.
// Nothing else of the widget changes and no undo step is recorded.
// Thread: user-interface thread only. Holds the widget for one dialog; owns nothing.
#include <string>

#include "platform/base/Types.h"

class CDependent;
class CWidget;

// Why a typed number was refused: the message's string id and its text (ranges filled in).
struct CAssignmentRefusal
{
    UINT nMessageId = 0;
    std::string strText;
};

class CWidgetAssignment
{
public:
    // Tracks the quick change offers; the properties dialog reaches every track a widget can.
    static constexpr int kMaxTrack = 256;

    // nBuses: the virtual buses, ports -1 .. -nBuses; nHardwarePorts: ports 0 .. count - 1.
    CWidgetAssignment(CWidget& widget, int nBuses, int nHardwarePorts);

    bool IsPortMode() const { return m_bPortMode; }
    // Whether the target can change: its node is a constant or a variable and, in port mode,
    // there is a port to choose.
    bool IsEditable() const { return m_bEditable; }
    // The track number (-1 without a track node) or the port (-1 without a port node) now.
    int GetNumber() const { return m_nNumber; }
    int GetBusCount() const { return m_nBuses; }
    int GetHardwarePortCount() const { return m_nHardwarePorts; }

    // Reads a typed number: blanks (space, tab, carriage return, line feed), an optional sign,
    // blanks, decimal digits, blanks, then the end; no digits read 0. FALSE, nValue untouched,
    // for any other text. Numbers beyond int are held at its limits (no range takes them).
    static BOOL ReadNumber(const std::string& strText, int& nValue);
    // TRUE when strText names a track of 1..kMaxTrack, or in port mode a port of -buses ..
    // hardware ports - 1; otherwise FALSE with the message the user is shown. A target that
    // cannot change accepts anything: OK then only closes the dialog.
    BOOL Accepts(const std::string& strText, CAssignmentRefusal& refusal) const;
    // Gives the accepted number to the target with the panel's actions held off, so that the
    // change itself runs no action; marks the panel modified.
    void Apply(const std::string& strText);

private:
    CWidget& m_widget;
    CDependent* m_pNode;
    bool m_bPortMode;
    bool m_bEditable;
    int m_nNumber;
    int m_nBuses;
    int m_nHardwarePorts;
};
