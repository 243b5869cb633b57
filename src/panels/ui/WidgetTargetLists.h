#pragma once
// The entries the widget dialogs' lists share: the panel's variables (with the current text
// when no variable has it), the tracks of the panel's sequence ("%d: %s" with the track's
// number and name) and the output ports (the virtual buses -1, -2, ... first, then the hardware
// ports, each "%d: %s" numbered from 1 within its run). Every fill runs with the list's
// redrawing switched off and repaints it at its end.
// Thread: user-interface thread only.
#include <vector>

class CComboBox;
class CPanel;
class CSeq;

// The track numbers (1-based) of a filled run of track entries, in entry order.
using CTrackEntryNumbers = std::vector<int>;

// Empties the list and adds the names of the panel's variables in the panel's order; when
// pszText is given, it is added unless a variable has that name (letter case ignored) and the
// entry equal to it is selected. Returns the number of entries added.
int FillVariableEntries(CComboBox& list, CPanel& panel, const char* pszText);

// Appends one entry per track of the sequence, in its order (the buses' pseudo-track left
// out); their numbers.
CTrackEntryNumbers AddTrackEntries(CComboBox& list, CSeq* pSeq);
// Appends the port entries: the virtual buses, then the hardware output ports.
void AddPortEntries(CComboBox& list, CSeq* pSeq);

// The port that entry k of a run of port entries (from 0) stands for.
int PortOfEntry(int nEntry);
// The entry of a run of port entries that stands for the port; -1 when none does.
int EntryOfPort(int nPort);

// Selects entry nEntry (counted from nFirst) of a run; when it is -1 and bGiven, the decimal
// text of nNumber is appended and selected.
void SelectTargetEntry(CComboBox& list, int nFirst, int nEntry, bool bGiven, int nNumber);
