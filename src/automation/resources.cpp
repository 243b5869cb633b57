/*
 * Hands the subsystem's user-visible texts, partly Russian and partly English, to the program's
 * shared resource store as one table of numeric ids and strings.
 */
#include "automation/resources.h"

#include "platform/resources/Resources.h"

void RegisterAutomationResources()
{
    // Texts containing %d are printf-style patterns: filled with 7 and 1, entry 18259 reads
    // "Controller 7 - Ch. 1". A changed or translated text must keep the number, type and order of
    // its placeholders, or the values land in the wrong place. The table is static, so its entries
    // stay valid after the function returns.
    static const CStringResource kStrings[] = {
        {110, "Без Поддержки"},
        {17193, "Скорость"},
        {17269, "Хор (default Ch. 1)"},
        {17270, "Реверб (default Ch. 1)"},
        {17280, "Громкость"},
        {17281, "Баланс"},
        {IDS_AUX_SEND_LEVEL_REMOTE, "Шина Aux %d уровень на выходе"},
        {IDS_AUX_RETURN_LEVEL_REMOTE, "Шина Aux %d возвращаемый уровень"},
        {IDS_AUX_RETURN_BALANCE_REMOTE, "Шина Aux %d возвращаемый баланс"},
        {IDS_AUX_SEND_BALANCE_REMOTE, "Шина Aux %d Баланс на выходе"},
        {IDS_STRIP_VOLUME_PARAM, "Vol Fader"},
        {IDS_STRIP_PAN_PARAM, "Pan Knob"},
        {IDS_STRIP_CHORUS_PARAM, "MIDI Chorus Fader"},
        {IDS_STRIP_REVERB_PARAM, "MIDI Reverb Fader"},
        {IDS_BUS_AUX_RETURN_LEVEL, "Aux Return Vol Fader"},
        {IDS_BUS_AUX_RETURN_BALANCE, "Aux Return Pan Fader"},
        {IDS_BUS_AUX_SEND_LEVEL, "Aux Send Vol Fader"},
        {IDS_BUS_AUX_SEND_BALANCE, "Aux Send Balance Fader"},
        {IDS_BUS_MAIN_BINDING_NAME, "Console Main Strip %d"},
        {IDS_BUS_AUX_BINDING_NAME, "Console Aux Strip %d"},
        {18230, "Клип"},
        {18231, "MIDI..."},
        {18237, "Создать"},
        {18257, "Volume (по умолчанию канал 1)"},
        {18258, "Бал (по умолчанию канал 1)"},
        {18259, "Controller %d - Ch. %d"},
        {18260, "RPN %d - Ch. %d"},
        {18261, "NRPN %d - Ch. %d"},
        {18262, "Wheel - Ch. %d"},
        {18263, "Основная Громкость"},
        {18264, "Основной Баланс"},
        {18291, "Показать границы трека"},
        {18297, "Aftertouch - Ch. %d"},
        {18348, "Aux Send Master"},
        {18349, "Aux Send Master Balance"},
        {18350, "Aux Return Master"},
        {18351, "Aux Return Master Balance"},
        {40001, "Show/Hide Clip Envelope"},
        {40002, "Create Envelope"},
        {40003, "Show/Hide Envelope"},
    };
    // The whole array goes over in one call under the group name "automation", so a new text needs
    // only a new row with an id not yet taken in the table.
    GetResources().RegisterStrings("automation", kStrings);
}
