#pragma once

class QWidget;

namespace login {

// The first login of an account whose user database is plain (made by a release before the
// page cipher), once the session holds the account: the automatic backup (as at log-out, through
// the backupBeforeSealing hook), then the move of the file into sealed pages on the worker under
// a cancellable progress (db::sealUserDatabase: a crash at any moment leaves the plain or the
// sealed file whole, and the next login finishes it), then one box saying what is now encrypted
// and what is as it was. False when the login must not go on: the move failed (its reason shown
// over `owner`, the file as it was) or the person cancelled it. With the database sealed already
// (`databaseIsPlain` false) only the plain copies an upgrade kept beside it are sealed: no backup
// and no box.
bool moveIntoSealedPages(QWidget* owner, bool databaseIsPlain = true);

} // namespace login
