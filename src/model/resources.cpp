/*
 * Hands one fixed table of id and text pairs to the program's resources under the name "model". An
 * id added to the header needs a row here to get its text.
 */
#include "model/resources.h"

#include "platform/resources/Resources.h"

void RegisterModelResources()
{
    // Static, so the rows and their texts outlive this call, whether or not the resources keep
    // pointers to them.
    static const CStringResource kStrings[] = {
        {IDS_EVENT_NOTE, "Замечание"},
        {IDS_EVENT_KEYAFT, "KeyAft"},
        {IDS_EVENT_CONTROL, "Control"},
        {IDS_EVENT_PATCH, "Patch"},
        {IDS_EVENT_CHANAFT, "ChanAft"},
        {IDS_EVENT_WHEEL, "Wheel"},
        {IDS_EVENT_SYSXBANK, "SysxBank"},
        {IDS_EVENT_TEXT, "Текст"},
        {IDS_EVENT_LYRIC, "Лирика"},
        {IDS_EVENT_MCICMD, "MCIcmd"},
        {IDS_EVENT_AUDIO, "Аудио"},
        {IDS_EVENT_EXPRESSION, "Exprsn"},
        {IDS_EVENT_HAIRPIN, "Шпилька"},
        {IDS_EVENT_CHORD, "Аккорд"},
        {IDS_EVENT_SYSXDATA, "SysxData"},
        {IDS_EVENT_RPN, "RPN"},
        {IDS_EVENT_NRPN, "NRPN"},
        {IDS_EVENT_SHAPE, "Shape"},
        {IDS_UPDATING_SLICE_MARKERS, "Updating slice markers"},
    };
    GetResources().RegisterStrings("model", kStrings);
}
