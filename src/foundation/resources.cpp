#include "foundation/FoundationResources.h"

#include "platform/resources/Resources.h"

void RegisterFoundationResources()
{
    static const CStringResource kStrings[] = {
        {IDS_DB_UNIT, " dB"},
        {IDS_MINUS_INF, "-INF"},
        {IDS_PAN_LEFT, "%d%% Лев"},
        {IDS_PAN_RIGHT, "%d%% Прв"},
        {IDS_PAN_CENTRE, "0% C"},
        {IDS_SWITCH_ON, "В"},
        {IDS_SWITCH_OFF, "Вне"},
    };
    GetResources().RegisterStrings("foundation", kStrings);
}

std::string ResourceText(UINT nId)
{
    const std::string* pText = GetResources().FindString(nId);
    return pText ? *pText : std::string();
}
