#pragma once
// The main frame's commands that open the record, automation record and loop option dialogs
// on the active project and store what was entered.
// Thread: user-interface thread.

class CCmdUI;

void ShowRecordOptions();
void ShowAutomationRecordOptions();
void ShowLoopOptions();
// Record and loop options need a project that is not recording.
void UpdateRecordOptions(CCmdUI* pCmdUI);
// Automation record options stay out of reach; their handler works when called directly.
void UpdateAutomationRecordOptions(CCmdUI* pCmdUI);
