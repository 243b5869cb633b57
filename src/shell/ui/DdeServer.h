#pragma once
// The program's status and script server for other programs, under the session bus name
// "WINZENT.System" (object "/System", interface "WINZENT.System"), alive from the start of the
// program (its start-up dialogs included) to its exit: `Request`(item, format) answers the
// status items, `Execute`(text) runs the text as a ZEL program on the active project and keeps
// its result text as "ReturnMessage".
// Thread: user-interface thread.
#include <string>

#include "platform/base/Types.h"

// Answers of Execute.
constexpr int kDdeNotProcessed = 0;
constexpr int kDdeBusy = 0x4000;
constexpr int kDdeAck = 0x8000;

// The text of an item (compared without regard to case) in the format "TEXT"; FALSE for an
// unknown item or another format.
BOOL AnswerDdeRequest(const std::string& strItem, const std::string& strFormat, std::string& strAnswer);
// Not processed without an active project; busy while the program starts, while another script
// runs or a modal window is up (the script is not run) or when the script runner refused; acknowledged when it ran. The return message is emptied first and then holds
// the script's result text, cut to 63 bytes on a character boundary.
int ExecuteDdeText(const std::string& strText);

// Takes the name and serves the object; FALSE (said once on standard error) without a session
// bus or when another program owns the name.
BOOL StartDdeServer();
void StopDdeServer();
// While the program starts, "Status" is "Busy" and scripts are refused as busy: the projects
// and windows they would work on are still being made.
void SetDdeServerStarting(BOOL bStarting);
