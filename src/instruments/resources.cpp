/*
 * Registers the instruments module's message for a master definitions file that cannot be opened,
 * under its string id.
 */
#include "instruments/InstrumentFiles.h"
#include "platform/resources/Resources.h"

void RegisterInstrumentsResources()
{
    static const CStringResource kStrings[] = {
        {IDS_CANNOT_OPEN_MASTER_INS, "Cannot open MASTER.INS. No instrument definitions will be available."},
    };
    GetResources().RegisterStrings("instruments", kStrings);
}
