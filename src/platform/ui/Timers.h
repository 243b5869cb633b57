#pragma once
// The timers of SetTimer (private to platform/ui). Each timer is a window's id, or a thread
// timer with a window of null; due timers come out as WM_TIMER messages through the queued
// delivery path. On the real clock one Qt timer wakes the loop for the next due time; under a
// CTestClock only CTestClock::Advance fires them.
// Thread: user-interface thread.
#include "platform/ui/WinDefs.h"

UINT_PTR SetUiTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillUiTimer(HWND hWnd, UINT_PTR nIDEvent);
void KillWindowTimers(HWND hWnd);
