#pragma once
// A console control's remote-control settings against its MIDI-in connection and the
// remote-control dialog's record: reading a connection into the settings, programming a
// connection from them, and the copies to and from the dialog. The console's control menu and
// the restore of older projects' remote-control blocks both program connections this way.
// Thread: user-interface thread.
#include "console/ui/ConsoleControl.h"

class CMidiInConnection;
struct RemoteControlData;
struct SLegacyRemoteRecord;

// Reads the connection's message into the settings. False, the settings unchanged, when its
// message type is none a remote type stands for.
bool ReadRemoteSettings(CMidiInConnection* pConnection, CBaseConsoleControl::CRemoteSettings& settings);
// Programs the connection: message type and note, then controller, NRPN and RPN numbers, the
// feedback port when it is 0 or more, the channel and, with bSysx, the system-exclusive bytes.
// bAllTypes false leaves the message type alone for the system-exclusive remote types (as
// the older blocks were restored).
void ProgramRemoteConnection(CMidiInConnection* pConnection, CBaseConsoleControl::CRemoteSettings& settings,
                             bool bAllTypes, bool bSysx);
// Copies the settings into the dialog's record (bToDialog) or the record back into them.
void ExchangeRemoteSettings(CBaseConsoleControl::CRemoteSettings& settings, RemoteControlData& data, bool bToDialog);
// The settings of an older block's record.
void CopyLegacyRecordToRemoteSettings(const SLegacyRemoteRecord& record, CBaseConsoleControl::CRemoteSettings& settings);
