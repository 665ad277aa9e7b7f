#pragma once

#include <QDialog>

namespace quarn {

// Shows a dialog modally until it is hidden (OK, Cancel, Save, Open) or
// closed with its close box, and returns its result. A hidden dialog is kept
// with its choices; one closed with its close box is destroyed, which the
// caller sees through its QPointer.
//
// QDialog::exec() destroys a dialog marked Qt::WA_DeleteOnClose however it
// ends, so that mark is taken off and the close box is recognised by the
// close event it sends.
int RunModalDialog(QDialog* dialog);

}  // namespace quarn
