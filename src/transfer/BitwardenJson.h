#pragma once

#include "platform/PhraseNames.h"
#include "transfer/CsvImport.h"

#include <QByteArrayView>
#include <QList>

// Bitwarden's unencrypted JSON export.
namespace transfer {

// The format's name as the person knows it.
ui::Phrase bitwardenJsonName();

// The items of an unencrypted Bitwarden JSON export (the file's bytes, in any encoding a text file
// may have), in the file's order, each with its number in the list as its line. A login becomes a
// login with its folder's name as its group; any other item (a secure note, a card, an identity)
// is handed on with its problem, and so is a login whose name, notes, user name or password is a
// value of another type than text (null is no value) or holds a NUL. A login's TOTP secret is
// kept (readTwoFactor), and its custom fields ("fields") become fields of its own (addCustomField;
// a hidden one secret, a boolean its text, a linked one the name of the column it stands for);
// further addresses, passkeys and attachments are counted as not imported. An encrypted export, a
// file that is not JSON, or JSON that is no Bitwarden export throws ImportError.
QList<WebLogin> readBitwardenJson(QByteArrayView bytes);
QList<WebLogin> readBitwardenJsonFile(const QString& path);

} // namespace transfer
