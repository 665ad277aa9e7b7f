#pragma once

#include <QString>
#include <QStringList>

class QMenu;

namespace quarn {

// The caption with "&" before its mnemonic: the first letter of a word of it
// that no caption in `taken` has as its mnemonic, else its first such letter
// anywhere, else no mnemonic. A "&" of the caption itself is doubled to show
// as written. The chosen letter is added to `taken`, in lower case.
QString WithMnemonic(const QString& caption, QString& taken);

// Gives every entry of the menu and of its submenus whose caption has no "&"
// a mnemonic, each unique within its menu, keeping those the entries have.
void GiveMnemonics(QMenu* menu);

}  // namespace quarn
