#pragma once
// The pens and brushes kept from the colour table's colours (uikit/ColorTable.h), and the table's
// start and end with the application: start-up fills the table for the display and makes them,
// the colour settings remake them after a change, shut-down frees them.
// Thread: user-interface thread. The objects stay owned here; callers select them, never
// delete them.
#include "platform/base/Types.h"

class CBrush;
class CPen;

// Resolves system-colour codes through the window layer, copies the default set for the
// display's colour count, reads the registry and makes the pens and brushes. Returns 1.
int InitColorTable();
// Frees the pens and brushes.
void ExitColorTable();

// Deletes the five objects (those never made included) and makes them anew.
void UpdateColorPens();
void DeleteColorPens();
void CreateColorPens();

// One-pixel solid pens of the rules, major rules and events colours; solid brushes of the
// window background and events colours.
CPen* GetRulePen();
CPen* GetMajorRulePen();
CPen* GetEventPen();
CBrush* GetBackgroundBrush();
CBrush* GetEventBrush();
