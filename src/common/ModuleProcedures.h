#pragma once

#include "ui/Appearance.h"

#include <QString>
#include <exception>

class QWidget;

namespace db {
class Error;
}

namespace common {

// Opens a file, folder or address with its program. The result follows the shell's
// convention: above 32 on success. Only http, https and ftp addresses go to the browser;
// anything else must be a local file or folder given by its full path.
int ShellOpen(const QString& pathOrAddress, int showCommand = 1);
// The same, and a folder given by its full path opens in the file manager.
void ShellOpenNormal(const QString& path);

// The critical "Error" box with the error's description, a line break and its number, over
// `parent` (none: over the active window); a file not written (db::Error::Kind::File) shows its
// description alone. A user database that is not the logged-in
// account's own (db::Error::Kind::Foreign: it was replaced since the login) gets the login's
// "Database Pengguna" box instead, and the session ends at once (LogOutAtOnce). A locked
// session's closed data (db::Error::Kind::Locked) shows no box: the lock stopped the command,
// and the unlock dialog stands.
void ShowErrorBox(const db::Error& error, QWidget* parent = nullptr);
void ShowErrorBox(const std::exception& error, QWidget* parent = nullptr);
// The critical "Database Pengguna" box: the user database of `typedName` (the user name as
// typed at the login) cannot be opened or is incomplete, and `why`.
void ShowUserDatabaseBox(QWidget* parent, const QString& typedName, const QString& why);
// The critical "Salah!" box of a password that does not take (the login's words, also where only
// the password is asked for again).
void ShowWrongLoginBox(QWidget* parent);
// Ends the session at once, without the log-out's question and progress: the key is wiped,
// the user's connections and the history store let go of the file, every dialog closes, the
// main window goes, and the login window shows.
void LogOutAtOnce();
// The same up to the login window, which the caller shows once it has done what must wait for the
// session's end (the account's removal, which the user's connections must have let go of first).
void EndSessionAtOnce();
// After a failed insert: "Data Sudah Ada!" for the generic failure code, which the data layer
// gives only to a row the database refused (an entry that already exists), the internal-error
// box for any other number (a login database that cannot be written, for one).
void ShowDuplicateErrorBox(long errorNumber, QWidget* parent = nullptr);
// The same after a failed insert's error, except that a list whose numbers are used up says so
// in its own words rather than as an internal error.
void ShowDuplicateErrorBox(const db::Error& error, QWidget* parent = nullptr);

// The file-type list of the three save dialogs.
extern const QString SaveDialogFilter;
// The filter index a save dialog preselects for the default-format index (0..5 -> 2..7);
// any other index keeps `currentIndex`.
int SetDefaultSaveFilter(int defaultFormatIndex, int currentIndex);
// The same for the configured default format: what a save dialog calls when it opens.
int SetDefaultSaveFilter(int currentIndex);
// Runs the save dialog with the file types of SaveDialogFilter, the configured default format
// preselected; the chosen path, or empty when the dialog was cancelled or the name typed in it
// is no plain file name (IsPlainFileName), which gets the warning.
QString AskSavePath(QWidget* parent, const QString& title, const QString& directory = {});

// Creates every missing level of a path; failures pass silently.
void CreateFolderPath(const QString& path);
// True when a folder (or a file) of that name exists.
bool FolderExists(const QString& path);

// The help command: opens <program folder>/bantuan/html/<page of the UI language>, or tells
// that the page is missing (in the UI language). `pageLanguage` 0 or 1 picks the page's
// language when it must follow another window than the settings.
void OpenHelpPage(const QString& indonesianPage, const QString& englishPage, QWidget* parent = nullptr,
                  int pageLanguage = -1);
// The help centre: the help index, one page for both languages.
void OpenHelpCentre(QWidget* parent = nullptr);
// The help command of a window whose look lists its help pages (a window with tabs has one
// page per tab).
void OpenHelpPageOf(const ui::WindowAppearance& look, QWidget* parent = nullptr, std::size_t page = 0,
                    int pageLanguage = -1);
// The page's path as OpenHelpPage builds it.
QString HelpPagePath(const QString& page);

} // namespace common
