/*
 * Holds the procedures many windows share: opening files and help pages, showing errors, ending a
 * session and asking for a save path. Errors of either exception type meet in the db::Error form
 * of ShowErrorBox, where the kind of error decides between silence, a log-out and a plain box. A
 * caller must therefore expect that the session may be over when ShowErrorBox returns. Opening
 * goes through platform::Launcher, and the help pages reach it by way of ShellOpen. Several
 * procedures depend on windowHooks for the main and login windows and do without them when none is
 * set.
 */
#include "common/ModuleProcedures.h"

#include "common/BackgroundJob.h"
#include "common/StandingWindows.h"
#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/FileNames.h"
#include "core/Language.h"
#include "core/MainSettings.h"
#include "core/MainWindowHost.h"
#include "core/MainWindowPort.h"
#include "core/Session.h"
#include "core/SessionService.h"
#include "core/SharedState.h"
#include "core/WindowHooks.h"
#include "db/Error.h"
#include "db/Locations.h"
#include "desktop/FileDialogs.h"
#include "desktop/Launcher.h"
#include "desktop/MessageBox.h"
#include "platform/Paths.h"
#include "platform/SystemInfo.h"
#include "ui/WindowRules.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QUrl>

    namespace common
{

    using namespace core;

    // Labels and patterns alternate between the bars. Filters count from 1: all files is 1, *.vtc
    // is 2 and *.htm is 7. SetDefaultSaveFilter relies on this order.
    const QString SaveDialogFilter = QStringLiteral(
        "All Files (*.*)|*.*|Veltrano Catatan Files (*.vtc)|*.vtc|Veltrano Mail Files (*.vtm)|*.vtm|Text Files "
        "(*.txt)|*.txt|Word 2003 Files (*.doc)|*.doc|Excel 2003 Files (*.xls)|*.xls|HTML Files (*.htm)|*.htm");

    // Returns 42 when the launcher opened the target and 2 when it did not; the second parameter
    // has no effect. Only an absolute path counts as a file, so a bare "index.html" is treated as
    // an address.
    int ShellOpen(const QString& pathOrAddress, int /*showCommand*/)
    {
        constexpr int kSuccess = 42;
        constexpr int kNotFound = 2;
        // A web address, or a document of a kind the program writes or ships, named by its full
        // path; the launcher holds the rule for each and refuses everything else (other schemes,
        // bare words, folders, programs and any other kind of file).
        const bool opened = QDir::isAbsolutePath(pathOrAddress)
                                ? platform::Launcher::openPath(pathOrAddress)
                                : platform::Launcher::openUrl(QUrl(pathOrAddress, QUrl::StrictMode));
        return opened ? kSuccess : kNotFound;
    }

    void ShellOpenNormal(const QString& path)
    {
        // A folder opens in the file manager; anything else under ShellOpen's rule.
        if (!platform::Launcher::openFolder(path))
            ShellOpen(path, 1);
    }

    void ShowErrorBox(const db::Error& error, QWidget* parent)
    {
        // The rest of a command the lock came into: the lock stopped it, and its dialog says so.
        if (error.kind() == db::Error::Kind::Locked)
            return;
        // This kind gets its own box and ends the session, so it must be handled before the
        // general box below.
        if (error.kind() == db::Error::Kind::Foreign) {
            // The name as the login took it, which the main window shows.
            const MainWindowHost* host = windowHooks().mainWindowHost;
            // Null when there is no host or no main window is shown; the session's own user name
            // then takes the place of the typed one. Either name is read before the log-out.
            MainWindowPort* main = host ? host->shownMainWindow() : nullptr;
            ShowUserDatabaseBox(parent, main ? main->typedUserName() : Session::instance().userName(),
                                error.description());
            // With nobody logged in there is no session to end, and the login window is not called
            // up again.
            if (Session::instance().isLoggedIn())
                LogOutAtOnce();
            return;
        }
        // A file error shows its description alone; other kinds add the error number on a second
        // line.
        platform::MessageBox::critical(parent, QStringLiteral("Error"),
                                       error.kind() == db::Error::Kind::File
                                           ? error.description(UiLanguage())
                                           : error.description(UiLanguage()) + "\n" + QString::number(error.number()));
    }

    void ShowUserDatabaseBox(QWidget * parent, const QString& typedName, const QString& why)
    {
        // Both texts go into one arg call, which fills the places in a single pass. With two
        // chained calls, a typed name containing "%2" would be filled in by the second.
        platform::MessageBox::critical(parent, say({"Database Pengguna", "User Database"}),
                                       say({"Maaf, database pengguna '%1' tidak dapat dibuka atau tidak lengkap!\n%2\n"
                                            "Silahkan coba lagi atau hubungi administrator Anda.",
                                            "Sorry, the user database of '%1' cannot be opened or is incomplete!\n%2\n"
                                            "Please try again or contact your administrator."})
                                           .arg(typedName, why));
    }

    void ShowWrongLoginBox(QWidget * parent)
    {
        // One text serves an unknown name and a wrong password alike, so the box does not tell
        // which it was.
        platform::MessageBox::critical(
            parent, say({"Salah!", "Wrong!"}),
            say({"Maaf, Nama Pengguna atau Password Anda Salah atau Anda Tidak Terdaftar!\n"
                 "Silahkan periksa kembali!",
                 "Sorry, User Name or Password is Wrong or You're Not Registered!\nPlease check it!"}));
    }

    void LogOutAtOnce()
    {
        // The session ends first, so the login window opens only after the old user's connections
        // are closed. With no login hook set, nothing is shown.
        EndSessionAtOnce();
        if (const auto& show = windowHooks().loginWindow)
            show();
    }

    // Ends the session without a question and without opening the login window, which LogOutAtOnce
    // adds. The services get ended here, not the loggingOut call of runLogOutServices. The dialogs
    // are held by QPointer, so one destroyed while another is being rejected is skipped as null.
    void EndSessionAtOnce()
    {
        // What the session's services hold goes first, while the key it was read with is there to
        // be wiped with it; a job's connection is let go before the key.
        for (SessionService* service : servicesInReverse())
            service->ended();
        waitForJobConnections();
        // Nothing more is read or written for this user.
        Session::instance().logOut();
        UserConnection().close();
        DataLoginConnection().close();
        ActivityHistory::instance().unbind();
        // A dialog whose exec() runs returns once the handler that ended the session is done.
        for (const QPointer<QWidget>& window : standingTopLevelWindows())
            if (auto* dialog = qobject_cast<QDialog*>(window.data()); dialog && dialog->isVisible())
                dialog->reject();
        // The main window is told last, when the connections are closed and the open dialogs have
        // been rejected.
        if (MainWindowHost* host = windowHooks().mainWindowHost)
            host->endSession();
    }

    void ShowErrorBox(const std::exception& error, QWidget* parent)
    {
        // A handler that caught std::exception may hold a db::Error, and its kind must still
        // count: without this test a locked or foreign database would get the plain box.
        if (const auto* e = dynamic_cast<const db::Error*>(&error)) {
            ShowErrorBox(*e, parent);
            return;
        }
        // Other exceptions carry only a text, read as UTF-8 and wrapped so that they share the
        // same box.
        ShowErrorBox(db::Error(QString::fromUtf8(error.what())), parent);
    }

    void ShowDuplicateErrorBox(long errorNumber, QWidget* parent)
    {
        // Only the generic failure number is taken to mean a duplicate entry; any other number
        // gets the general message.
        if (errorNumber == db::Error::kGenericFailure)
            platform::MessageBox::exclamation(
                parent, say({"Data Sudah Ada!", "File Already Exist!"}),
                say({"Maaf, data yang Anda masukkan sudah ada!", "Your input is already exist!"}));
        else
            platform::MessageBox::exclamation(parent, QStringLiteral("MainSystem-Error"),
                                              say({"Maaf, ada kesalahan internet. Silahkan ulangi perintah Anda!",
                                                   "Sorry, an internal error. Please restart your commands!"}));
    }

    void ShowDuplicateErrorBox(const db::Error& error, QWidget* parent)
    {
        // The kind is checked before the number, so a full list is never described as a duplicate.
        if (error.kind() == db::Error::Kind::KeysUsedUp)
            platform::MessageBox::exclamation(parent, say({"Daftar Penuh", "List Full"}),
                                              error.description(UiLanguage()));
        else
            ShowDuplicateErrorBox(error.number(), parent);
    }

    int SetDefaultSaveFilter(int defaultFormatIndex, int currentIndex)
    {
        // The setting counts formats from 0 and leaves out "All Files", while filters count from 1
        // and include it, hence the 2: format 0 gives filter 2, *.vtc, and format 5 gives filter
        // 7, *.htm. A value outside 0 to 5 keeps the caller's filter.
        if (defaultFormatIndex >= 0 && defaultFormatIndex <= 5)
            return defaultFormatIndex + 2;
        return currentIndex;
    }

    int SetDefaultSaveFilter(int currentIndex)
    {
        return SetDefaultSaveFilter(settingValue(Setting::cmbDefaultFormat), currentIndex);
    }

    QString AskSavePath(QWidget * parent, const QString& title, const QString& directory)
    {
        constexpr int kAllFiles = 1;
        platform::FileDialogs::SaveRequest request;
        request.title = title;
        request.filters = platform::FileDialogs::filtersFromPipeText(SaveDialogFilter);
        // "All Files" is the fallback when the stored default format is out of range.
        request.selectedFilter = SetDefaultSaveFilter(kAllFiles);
        request.directory = directory;
        const QString path = platform::FileDialogs::save(parent, request).path;
        // A cancelled dialog returns an empty path and gets no warning. A refused name gets one
        // and also returns empty, so callers need only test for empty; the user is not asked
        // again.
        if (!path.isEmpty() && !IsPlainFileName(QFileInfo(path).fileName())) {
            platform::MessageBox::exclamation(parent, QString(), PlainFileNameWarning());
            return {};
        }
        return path;
    }

    void CreateFolderPath(const QString& path)
    {
        // Every level made here is the user's alone; folders that were there keep their mode.
        if (!path.isEmpty())
            platform::Paths::makePrivateFolder(path);
    }

    bool FolderExists(const QString& path)
    {
        return !path.isEmpty() && QFileInfo::exists(path);
    }

    void OpenHelpCentre(QWidget * parent)
    {
        const QString index = QStringLiteral("index.html");
        // The start page has the same file name in both languages, so it is passed twice.
        OpenHelpPage(index, index, parent);
    }

    void OpenHelpPageOf(const ui::WindowAppearance& look, QWidget* parent, std::size_t page, int pageLanguage)
    {
        // A page number past the end of the list gives two empty names. The path then ends at the
        // help folder itself, which is not a file, so OpenHelpPage shows its "not found" box.
        const ui::Phrase pages = page < look.helpPages.size() ? look.helpPages[page] : ui::Phrase{"", ""};
        OpenHelpPage(QString::fromUtf8(pages.indonesian), QString::fromUtf8(pages.english), parent, pageLanguage);
    }

    QString HelpPagePath(const QString& page)
    {
        return platform::Paths::programFolder() + "/bantuan/html/" + page;
    }

    void OpenHelpPage(const QString& indonesianPage, const QString& englishPage, QWidget* parent, int pageLanguage)
    {
        // Only 0, Indonesian, and 1, English, force a language; any other value follows the
        // program's current one.
        if (pageLanguage != 0 && pageLanguage != 1)
            pageLanguage = UiLanguage();
        // LaunchPath is shared state and keeps this path after the call, whether or not the page
        // exists.
        LaunchPath = HelpPagePath(pageLanguage == 1 ? englishPage : indonesianPage);
        if (QFileInfo(LaunchPath).isFile()) {
            ShellOpen(LaunchPath, 1);
            return;
        }
        platform::MessageBox::critical(
            parent, QStringLiteral("Error"),
            say({"Maaf, file untuk menampilkan petunjuk bantuan tidak ditemukan!\nSilahkan instal ulang aplikasi ini.",
                 "Sorry, the file to display the help manual can not be found!\nPlease reinstall this application."}));
    }

} // namespace common
