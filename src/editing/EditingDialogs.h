#pragma once
// The dialogs the editing core shows, reached through one presenter that the editing window
// library installs at start-up (the core itself has no windows): the undo history dialog and
// the sheet with the event filter page. Without a presenter the callers ask nothing (each
// says what it does then).
// Thread: user-interface thread. The presenter stays its installer's.
#include <memory>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CBaseDocument;
class CCommand;
class CUndoList;

// What the undo history dialog gives back on OK.
struct CUndoHistoryChoice
{
    int nPosition;   // how many of the newest actions are to be undone
    int nCapacity;   // the most actions kept
    BOOL bClear;     // the user asked to clear the history
};

// A property sheet holding one event filter page over the shared properties (CEvtFiltProps).
// It may be shown several times, on the same record or on another.
class IEvtFilterSheet
{
public:
    virtual ~IEvtFilterSheet() = default;
    // The record the page edits next (0 select, 1 search, 2 replace) and the sheet's title.
    virtual void SetStep(int nRecord, const char* pszTitle) = 0;
    // Runs the sheet modally; IDOK after the page stored its values into its record.
    virtual int Show() = 0;
};

struct IEditingDialogs
{
    // Runs the history dialog on list, starting from choice; IDOK with choice filled in.
    virtual int RunUndoHistory(CUndoList& list, CUndoHistoryChoice& choice) = 0;
    // A sheet for pDoc; with pCommand, its presets are kept under the command's category.
    virtual std::unique_ptr<IEvtFilterSheet> CreateEvtFilterSheet(CBaseDocument* pDoc,
                                                                  CCommand* pCommand) = 0;

protected:
    ~IEditingDialogs() = default;
};

// Null removes the presenter.
void SetEditingDialogs(IEditingDialogs* pDialogs);
IEditingDialogs* GetEditingDialogs();

// The title of the filter sheet for one step: "Event Filter - " and the step's name.
enum class EEvtFilterStep { kSelect, kSearch, kReplace };
CString EvtFilterSheetTitle(EEvtFilterStep step);
// Registers the sheet's titles; the program and the tests call it once.
void RegisterEditingDialogResources();
