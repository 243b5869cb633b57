#pragma once
// What the engine does when the play sequence's sync settings change: machine control is reset
// and set up again and the driver's sync output follows the new record. The handler lives in
// the engine, so the engine installs it when it starts.
// Thread: installed on the user-interface thread while no song plays; called on the
// user-interface thread.
class CSeq;

using ApplySyncSettingsFn = void (*)(CSeq* pSeq);
// pfn null removes the handler.
void SetApplySyncSettingsHandler(ApplySyncSettingsFn pfn);
// Through the installed handler; nothing without one.
void ApplyPlaySyncSettings(CSeq* pSeq);
