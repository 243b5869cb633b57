#pragma once
// The widget properties dialog of the panel designer: the control kind, caption, value
// source, target track or port, place and size, range and initial value, display flags,
// spring-back and both actions of one widget, with lists of the panel's variables, the
// project's tracks and ports and the named values (notes, controllers, RPNs, NRPNs, banks and
// patches) of the target track's instrument. OK checks the texts and the range first and keeps
// the dialog open on the first fault; the applied change is one undo step of the window, and no
// action runs while it is applied.
// Thread: user-interface thread only; the dialog's cells are program-wide, one dialog at a time.
class CPanel;
class CPanelWnd;
class CWidget;

// Opens the dialog over pWidget; 1 when a change was applied, else 0. A change of the control
// kind replaces the widget by one of the new kind that keeps its id and foreground colour.
int EditWidgetProperties(CPanel& panel, CPanelWnd& window, CWidget* pWidget);

// The dialog's template "WidgetProps" and its strings.
void RegisterWidgetPropertiesResources();
