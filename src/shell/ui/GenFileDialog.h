#pragma once
// A file dialog whose extension template binds properties to its controls as the option
// dialogs do: the owner adds them (AddProperty) before running it and reads them afterwards;
// the controls go into the properties when the name is accepted, and Cancel puts every bound
// property back. A double click on a list item or a radio button of the template presses OK.
// Thread: user-interface thread; made on the stack and run modally. The properties belong to
// the owner and must outlive the dialog.
#include "platform/ui/FileDialog.h"
#include "uikit/ui/GenDialog.h"

extern template class CBoundDialog<CFileDialog>;

class CGenFileDialog : public CBoundDialog<CFileDialog>
{
public:
    using CBoundDialog::CBoundDialog;

protected:
    // A control whose text does not validate keeps the dialog open, the focus on it.
    BOOL OnFileNameOK() override;
};
