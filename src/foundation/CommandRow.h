#pragma once
// One command of a menu, tool bar or key table, in the one shape every carrier of commands
// holds it (a document's command table, a frame's): the ids it answers (one id or a range),
// what runs it, and what sets its item's state before the item shows. TTarget is what the
// command works on; TUpdate what the update rule fills (the window layer's CCmdUI, or a plain
// verdict where no window library can be reached).
// Thread: the thread that runs the carrier's commands (the user-interface thread).
#include <algorithm>
#include <span>

#include "platform/base/Types.h"

template <class TTarget, class TUpdate>
struct CCommandRow
{
    UINT nFirstId;
    UINT nLastId;
    // Null: the row only sets its item's state; the command is run by a carrier after it, or
    // is not written yet.
    void (*pfnRun)(TTarget& target, UINT nId);
    // Null: the row leaves its item's state to the carriers after it.
    void (*pfnUpdate)(TTarget& target, TUpdate& update);

    bool Holds(UINT nId) const { return nId >= nFirstId && nId <= nLastId; }
};

// The first of the rows that holds nId, or null.
template <class TTarget, class TUpdate>
const CCommandRow<TTarget, TUpdate>* FindCommandRow(std::span<const CCommandRow<TTarget, TUpdate>> rows, UINT nId)
{
    const auto it = std::find_if(rows.begin(), rows.end(), [nId](const auto& row) { return row.Holds(nId); });
    return it == rows.end() ? nullptr : &*it;
}
