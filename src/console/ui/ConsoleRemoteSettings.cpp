/*
 * Carries remote-control settings between a console control, its MIDI-in connection, the
 * remote-control dialog's record and an older project's block. The connection and the dialog name
 * a message by eMsgType, a control by RemoteType, so those paths convert the type and copy the
 * other values across. Nothing is kept here between calls; the settings are the common form that
 * each function reads or fills.
 */
#include "console/ui/ConsoleRemoteSettings.h"

#include "automation/MidiInConnection.h"
#include "automation/ui/RemoteControlDlg.h"
#include "console/ConsoleProjectData.h"

using RemoteSettings = CBaseConsoleControl::CRemoteSettings;
using EMsg = CBaseMidiConnection::eMsgType;

bool ReadRemoteSettings(CMidiInConnection* pConnection, RemoteSettings& settings)
{
    const CMidiConnectionRecord record = pConnection->GetMessageRecord();
    CBaseConsoleControl::RemoteType type = CBaseConsoleControl::kRemoteNone;
    // The raw number is held to the span from kController to kNoteMomentary before it is cast, and
    // the conversion comes before the first Set, so a false return leaves the settings as they
    // were.
    if (record.nMsgType < EMsg::kController || record.nMsgType > EMsg::kNoteMomentary
        || !MsgTypeToRemoteType(static_cast<EMsg>(record.nMsgType), type))
        return false;
    settings.type.Set(type);
    // The record has one note key; it goes into both pitch settings, so the note is there
    // whichever of the two note types was read.
    settings.noteOnPitch.Set(record.nNoteKey);
    settings.noteOnOffPitch.Set(record.nNoteKey);
    settings.controller.Set(record.nControllerNum);
    settings.rpn.Set(record.nRpnNum);
    settings.nrpn.Set(record.nNrpnNum);
    settings.feedbackPort.Set(record.nPort);
    settings.channel.Set(record.nChannel);
    settings.sysxStart.SetBytes(record.sysxPrefix.data(), static_cast<int>(record.sysxPrefix.size()));
    settings.sysxEnd.SetBytes(record.sysxSuffix.data(), static_cast<int>(record.sysxSuffix.size()));
    return true;
}

void ProgramRemoteConnection(CMidiInConnection* pConnection, RemoteSettings& settings, bool bAllTypes,
                             bool bSysx)
{
    const CBaseConsoleControl::RemoteType type = settings.type.Get();
    EMsg msgType = EMsg::kController;
    // Relies on the order of RemoteType: values from kRemoteSysxByte on count as system-exclusive,
    // so a type added after it would too.
    const bool bSysxType = type >= CBaseConsoleControl::kRemoteSysxByte;
    if ((bAllTypes || !bSysxType) && RemoteTypeToMsgType(type, msgType)) {
        pConnection->SetMsgType(static_cast<WORD>(msgType));
        if (type == CBaseConsoleControl::kRemoteNoteOn)
            pConnection->SetNoteKey(static_cast<WORD>(settings.noteOnPitch.GetNote()));
        else if (type == CBaseConsoleControl::kRemoteNoteOnOff)
            pConnection->SetNoteKey(static_cast<WORD>(settings.noteOnOffPitch.GetNote()));
    }
    // These numbers are sent whatever the type, while the note key above goes out just for the two
    // note types and together with the message type.
    pConnection->SetControllerNum(static_cast<WORD>(settings.controller.Get()));
    pConnection->SetNrpnNum(static_cast<WORD>(settings.nrpn.Get()));
    pConnection->SetRpnNum(static_cast<WORD>(settings.rpn.Get()));
    // -1 means no feedback port; the connection keeps its own.
    if (settings.feedbackPort.Get() >= 0)
        pConnection->SetPort(static_cast<WORD>(settings.feedbackPort.Get()));
    pConnection->SetChannel(static_cast<WORD>(settings.channel.Get()));
    if (bSysx) {
        pConnection->SetSysxPrefix(settings.sysxStart.GetBytes(), settings.sysxStart.GetCount());
        pConnection->SetSysxSuffix(settings.sysxEnd.GetBytes(), settings.sysxEnd.GetCount());
    }
}

void ExchangeRemoteSettings(RemoteSettings& settings, RemoteControlData& data, bool bToDialog)
{
    // Capturing the direction once lets one list of fields below serve both ways.
    const auto exchange = [bToDialog](auto& own, auto& shown) {
        if (bToDialog)
            shown.Set(own.Get());
        else
            own.Set(shown.Get());
    };
    const auto exchangeBytes = [bToDialog](auto& own, auto& shown) {
        if (bToDialog)
            shown.SetBytes(own.GetBytes(), own.GetCount());
        else
            own.SetBytes(shown.GetBytes(), shown.GetCount());
    };
    if (bToDialog) {
        EMsg msgType = EMsg::kController;
        // No remote type checks no button of the dialog.
        data.msgType.Set(RemoteTypeToMsgType(settings.type.Get(), msgType) ? msgType : 9);
    } else {
        CBaseConsoleControl::RemoteType type = CBaseConsoleControl::kRemoteNone;
        MsgTypeToRemoteType(static_cast<EMsg>(data.msgType.Get()), type);
        settings.type.Set(type);
    }
    exchange(settings.noteOnPitch, data.noteOnPitch);
    exchange(settings.noteOnOffPitch, data.noteOnOffPitch);
    exchange(settings.controller, data.controllerNum);
    exchange(settings.rpn, data.rpnNum);
    exchange(settings.nrpn, data.nrpnNum);
    exchange(settings.feedbackPort, data.feedbackPort);
    exchange(settings.channel, data.channel);
    exchangeBytes(settings.sysxStart, data.sysxStart);
    exchangeBytes(settings.sysxEnd, data.sysxEnd);
}

void CopyLegacyRecordToRemoteSettings(const SLegacyRemoteRecord& record, RemoteSettings& settings)
{
    // The older record stores the remote type itself, so it is cast, not converted from a message
    // type.
    settings.type.Set(static_cast<CBaseConsoleControl::RemoteType>(record.nRemoteType));
    settings.noteOnPitch.Set(record.nNoteOn);
    settings.noteOnOffPitch.Set(record.nNoteOnOff);
    // Element 0 of each array is the one taken. The system-exclusive bytes are not set here and
    // stay as the settings had them.
    settings.controller.Set(record.controller[0]);
    settings.rpn.Set(record.rpn[0]);
    settings.nrpn.Set(record.nrpn[0]);
    settings.feedbackPort.Set(record.feedbackPort[0]);
    settings.channel.Set(record.channel[0]);
}
