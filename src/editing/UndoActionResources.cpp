/*
 * Registers the display names of editing undo steps as string resources under "editing", keyed by
 * number, so that a step can keep just its id; CUndoAutomationRecord::GetName, for one, loads
 * 17095 or 17096 that way.
 */
#include "editing/UndoEventActions.h"
#include "platform/resources/Resources.h"

void RegisterUndoActionResources()
{
    static const CStringResource kStrings[] = {
        {16541, "Insert Event"},
        {17367, "Delete Envelope"},
        {18314, "Create Envelope"},
        {16542, "Delete Event"},
        {16624, "Modify Event"},
        {16882, "Добавить Маркер"},
        {16883, "Изменить Маркер"},
        {16985, "Add Tempo"},
        {16986, "Modify Tempo"},
        {16988, "Delete Marker"},
        {17198, "Recording"},
        {17202, "Overwrite Recording"},
        {17397, "Insert MIDI envelope"},
        {17095, "Automation Record"},
        {17096, "AUTOMATION SNAPSHOT"},
        {17429, "Assign Envelope"},
    };
    GetResources().RegisterStrings("editing", kStrings);
}
