#pragma once
// The string ids of the event edits' undo names, which the event actions and the shape edits
// both give; RegisterUndoActionResources registers the strings.
// Thread: constants.
#include "platform/base/Types.h"

constexpr UINT IDS_INSERT_EVENT = 16541;
constexpr UINT IDS_DELETE_EVENT = 16542;
constexpr UINT IDS_MODIFY_EVENT = 16624;
