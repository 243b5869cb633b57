#pragma once
// What a command's audition needs of the application: the configured trial length, starting
// and stopping playback, and one step of the loop that keeps the program responsive while the
// trial plays.
// The application shell implements and installs it; without it an audition does not run.
// Thread: user-interface thread.
#include "platform/base/Types.h"

struct IAuditionApp
{
    // The "AuditionDuration" setting, in seconds.
    virtual int GetAuditionDuration() = 0;
    // Starts playback and shows it on the tool bars at once: idle work, which shows it
    // otherwise, waits while the dialog is open.
    virtual void StartPlayback() = 0;
    // The user's stop: ends playback (and recording) as the transport's stop command does.
    virtual void StopPlayback() = 0;
    // Takes one message from the queue when there is one, dispatches it, and services the
    // transport.
    virtual void RunMessageStep() = 0;
    // The audio engine reported a dropout that the status bar has not shown yet.
    virtual bool HasUnshownDropout() = 0;
    // After the trial: shows the played song's now time, which the trial has put back, in the
    // time displays and the views, and the stopped transport on the tool bars; the idle work
    // that shows both otherwise waits while the dialog is open.
    virtual void ShowTrialEnded() = 0;

protected:
    ~IAuditionApp() = default;
};

// Null removes it.
void SetAuditionApp(IAuditionApp* pApp);
IAuditionApp* GetAuditionApp();

// The option dialog that auditions a command: told when the trial starts, and when it ended
// after a dropout so that it restores its controls.
struct IAuditionHost
{
    virtual void OnAuditionStarted() = 0;
    virtual void OnAuditionEnded() = 0;

protected:
    ~IAuditionHost() = default;
};

class CBaseDocument;
class CCommand;

// An option dialog with an audition button ("Проба", "Стоп" while the trial plays).
struct IAuditionDialog : IAuditionHost
{
    // On: every control disabled and the button reads "Стоп"; off: all enabled again.
    virtual void SetAuditionMode(BOOL bOn) = 0;
    // The dialog's values into the command's options; FALSE when one is refused.
    virtual BOOL ApplyForAudition() = 0;
    // FALSE once the dialog's window went (a trial may close it).
    virtual BOOL IsDialogOpen() = 0;

protected:
    ~IAuditionDialog() = default;
};

// The audition button pressed: while the transport plays it stops playback and leaves audition
// mode. Otherwise, with a command whose options the dialog applied, the dialog stays in
// audition mode while the command plays its trial (Audition returns when the trial is over).
void PressAuditionButton(IAuditionDialog& dialog, CCommand* pCommand, CBaseDocument* pDoc);
