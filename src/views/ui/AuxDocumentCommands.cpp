#include "views/ui/AuxDocumentCommands.h"

#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrameCommands.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "views/ui/MeterKeyView.h"
#include "views/ui/TempoDlg.h"
#include "views/ui/TempoSeries.h"
#include "views/ui/resources.h"

namespace {

const CMainFrameCommand kAuxDocumentCommands[] = {
    {ID_INSERT_TEMPO_SERIES, [] { InsertTempoSeries(GetActiveProjectDoc()); }, nullptr},
    {ID_INSERT_METER_KEY_AT_NOW, [] { InsertMeterKeyAtNow(GetActiveProjectDoc()); }, nullptr},
    // A tempo change at the now time, offered with the tempo in force there.
    {ID_INSERT_TEMPO, [] { RunTempoDialog(GetActiveProjectDoc(), TRUE); }, nullptr},
};

} // namespace

void RegisterAuxDocumentCommands()
{
    RegisterMainFrameCommands(kAuxDocumentCommands);
}

void UnregisterAuxDocumentCommands()
{
    UnregisterMainFrameCommands(kAuxDocumentCommands);
}
