#include "platform/ui/UiResources.h"

#include "platform/resources/Resources.h"

void RegisterUiResources()
{
    static const CStringResource kStrings[] = {
        {AFX_IDS_IDLEMESSAGE, "Ready"},
    };
    GetResources().RegisterStrings("platform/ui", kStrings);
}
