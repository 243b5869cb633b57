#include "trackview/ui/resources.h"

#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "trackview/ui/XTimeRulerView.h"
#include "uikit/ui/resources.h"

void RegisterTrackViewUiResources()
{
    GetResources().RegisterMenu(
        "trackview", IDR_TRACK_RULER,
        {MenuPopup("", {MenuItem("Вставить маркер...", ID_INSERT_MARKER), MenuSeparator(),
                        MenuPopup("Формат времени", {MenuItem("M:B:T", ID_RULER_FORMAT_MBT),
                                                     MenuItem("H:M:S:F", ID_RULER_FORMAT_HMSF),
                                                     MenuItem("Примеры", ID_RULER_FORMAT_SAMPLES)}),
                        MenuSeparator(),
                        MenuItem("Автоперемещение...", ID_AUTO_SHUTTLE),
                        MenuItem("Установить точки цикла", ID_SET_LOOP_POINTS),
                        MenuItem("Выбрать циклический регион", ID_SELECT_LOOP_REGION),
                        MenuItem("Цикл Вкл/Выкл", ID_LOOP_ON_OFF), MenuSeparator(),
                        MenuItem("Опции автоматизации записи...", ID_RECORD_AUTOMATION_OPTIONS),
                        MenuItem("Опции записи...", ID_RECORD_OPTIONS),
                        MenuItem("Установить точки просекания", ID_SET_PUNCH_POINTS),
                        MenuItem("Выбрать регионы просекания", ID_SELECT_PUNCH_REGIONS), MenuSeparator(),
                        MenuItem("Свойства привязки...", ID_SNAP_PROPERTIES), MenuSeparator(),
                        MenuItem("Опции вида...", ID_CLIPS_VIEW_OPTIONS)})});
}
