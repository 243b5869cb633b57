#include "settings/MidiPortChoice.h"

#include "automation/Z9Device.h"
#include "engine/MidiPort.h"

void ApplyMidiPortChoice(const std::vector<CString>& inputs, const std::vector<CString>& outputs)
{
    CloseInputPorts();
    for (const CString& strName : inputs)
        AddInputPort(strName);
    WriteInputPorts();
    ClearOutputPorts();
    for (const CString& strName : outputs)
        AddOutputPort(strName);
    WriteOutputPorts();
    DetectZ9Ports();
}

std::vector<int> MoveSelectedToTop(const std::vector<bool>& selected)
{
    // Walking down, a selected line below the count of selected lines met so far is taken out
    // and inserted at that count.
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(selected.size()); ++i)
        order.push_back(i);
    int nMet = 0;
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        if (!selected[order[i]])
            continue;
        if (i > nMet) {
            const int nLine = order[i];
            order.erase(order.begin() + i);
            order.insert(order.begin() + nMet, nLine);
        }
        ++nMet;
    }
    return order;
}
