#pragma once
// Message boxes shown with QMessageBox: the presenter the window layer installs when the
// program runs with a display. Boxes asked for on other threads are shown on the
// user-interface thread while the asking thread waits.
#include <memory>

#include "platform/base/MessageBox.h"

class QMessageBox;

// A box with the call's text, caption, icon, buttons (in the Win32 order) and default
// button, not shown yet.
std::unique_ptr<QMessageBox> MakeQtMessageBox(const CMessageBoxCall& call);
// The Win32 answer (IDOK, IDYES ...) for the button a box was closed with.
int AnswerOfQtMessageBox(const QMessageBox& box);
// Shows the box modally and returns the answer.
int PresentQtMessageBox(const CMessageBoxCall& call);
