#pragma once
// The entries the widget dialogs' lists share: the panel's variables, the tracks of the panel's
// sequence and the output ports, each track or port entry standing for a track number or a
// port. A list may hold entries of its own before a run of track or port entries; the entries
// that stand for a target are a run from a given place.
// Thread: user-interface thread only.
class CComboBox;
class CPanel;
class CSeq;

// Held while a list is filled: empties it, keeps it from repainting entry by entry and
// repaints it once when the fill ends.
class CListRefill
{
public:
    explicit CListRefill(CComboBox& list);
    ~CListRefill();
    CListRefill(const CListRefill&) = delete;
    CListRefill& operator=(const CListRefill&) = delete;

private:
    CComboBox& m_list;
};

// Appends the names of the panel's variables in the panel's order; when pszText is given, it is
// appended unless a variable has that name (letter case ignored) and the entry equal to it is
// selected. Returns how many were added.
int AddVariableEntries(CComboBox& list, CPanel& panel, const char* pszText);
// Appends one entry per track of pSeq in the sequence's order (the buses' pseudo-track left
// out), "%d: %s" with the track's number and name. Returns how many were added.
int FillTrackEntries(CComboBox& list, CSeq* pSeq);
// Appends the virtual buses -1 .. -nBuses, then the hardware ports 0 .. nHardwarePorts - 1,
// each as "%d: %s" with its place in its run (from 1) and the port's name. Returns how many
// were added.
int FillPortEntries(CComboBox& list, CSeq* pSeq, int nBuses, int nHardwarePorts);

// Selects the entry of the run from nFirst (nCount entries) that stands for nNumber (a track
// number, or with bPort a port); when none does and the number is given (a track above 0, or
// any port), its decimal text is added as an entry and selected.
void SelectTargetNumber(CComboBox& list, int nFirst, int nCount, int nNumber, bool bPort);
// The number entry nEntry stands for; FALSE when it lies outside the run from nFirst.
bool GetTargetNumber(const CComboBox& list, int nFirst, int nCount, int nEntry, int& nNumber);
