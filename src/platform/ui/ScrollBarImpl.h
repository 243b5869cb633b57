#pragma once
// Private to platform/ui: the window's own scroll bars as the rest of the layer sees them,
// and the behaviour of the "ScrollBar" control class.
// Thread: user-interface thread.
#include <QSize>

#include <memory>

#include "platform/ui/WinDefs.h"

class CControlImpl;
class QWidget;

// The size of hWnd's client area: its widget less the strips of the bars it shows.
QSize ClientSizeOf(HWND hWnd);
// Places and shows hWnd's own bars as its style asks.
void UpdateWindowBars(HWND hWnd);
std::unique_ptr<CControlImpl> MakeScrollBarImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost);
