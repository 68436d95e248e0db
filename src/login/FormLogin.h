#pragma once

#include "common/MenuEntryItems.h"
#include "common/Worker.h"
#include "db/Error.h"
#include "login/LoginCheck.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTimer;

namespace login {

// The program's first window: a user name and password checked against the accounts of the
// login database. A login runs a two-second progress; meanwhile the password check and the
// record key's derivation run on a worker thread, and when both are done the main window is
// shown through core::MainWindowHost. The window then loads itself again, hidden, with the
// remembered values, until a log-out shows it.
class FormLogin : public QWidget {
    Q_OBJECT
public:
    // When the window runs its load: at once, or when the caller calls load(), once everything
    // the load may open is in place (with no account yet, the load shows the account window,
    // whose menu opens windows of higher layers through the window hooks and menu entries).
    enum class Load { Now, Later };
    explicit FormLogin(QWidget* parent = nullptr, Load when = Load::Now);
    ~FormLogin() override;

    // The load: the menu entries the libraries added (installed by now), AturKontrol,
    // PENGATURAN_WARNA, PENGATURAN_BAHASA.
    void load();
    void AturKontrol();
    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();
    // The captions in the interface language as it is now, the window's size following them: a
    // switch made in another window (the account window, a session's settings) shows here.
    void followLanguage();
    void AmbilPengaturanDariREGISTRY();
    void SimpanPengaturanKeREGISTRY();
    // The name and password boxes take what is remembered now, as the login left it or as the
    // session changed it since (its account removed): shown again, the window keeps no trace of
    // what is no longer remembered.
    void takeRememberedAgain();

    // The commands.
    void cmLogin_Click();
    void menuBuatAkunBaru_Click();
    void menuKB_Click();
    void menuKV_Click();
    void menuPusatBantuan_Click();
    void menuKW_Click();
    // The exit: asks, and on Yes ends the companion tools and the other running copies of the
    // program, then the program itself with exit code 0.
    void menuKeluar_Click();
    // Ends the companion tools and every other running copy of this program (same user only,
    // never this process), in the order of ExitImageNames().
    static void MatikanProcessTool();
    // The image names the exit ends: the three companion tools, then the program's own.
    static QStringList ExitImageNames();

    // One 20 ms step of the login progress (TimerProgress); tests call it directly. The 100th
    // step stops the timer and hands over once the worker's check is done as well.
    void tick();
    // From a valid click on "&Login" until the window is idle again.
    bool loginInProgress() const { return inProgress_; }
    // True while the password check runs on the worker, until its result has landed.
    bool isChecking() const { return worker_.isBusy(); }

    // What ends this copy of the program, with its exit code: after the exit, or when another
    // copy runs. By default the application's event loop ends with the code.
    void setEndProgram(std::function<void(int exitCode)> end) { endProgram_ = std::move(end); }

private:
    void build();
    // The "Menu" entries the libraries added for this window (core/MenuEntries), drawn again.
    void drawMenuEntries();
    void startCheck();
    void handOverWhenReady();
    void LOGIN();
    void handOver(LoginCheck& check);
    void showUserDatabaseBox(const QString& typedName, const QString& why);
    void backToIdle();
    void setBoxColour(const QColor& colour);

    QLineEdit* textPengguna_ = nullptr;
    QLineEdit* textPassword_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* labelLogin_ = nullptr;
    QWidget* cmLogin_ = nullptr;
    QMenu* menuMenu_ = nullptr;
    QMenu* menuBantuan_ = nullptr;
    QAction* menuKB_ = nullptr;
    common::MenuEntryItems entryItems_;
    QTimer* timerProgress_ = nullptr;

    bool keyringAnswers_ = false; // as the last load found the desktop's keyring
    bool inProgress_ = false;
    bool progressDone_ = false; // the 100th step has run
    bool boxesChangedMeanwhile_ = false;
    QString checkedName_; // the user name the running check is for
    common::Worker worker_{this};
    std::shared_ptr<LoginCheck> check_;
    std::optional<db::Error> lookUpFailure_; // the login database could not be read
    std::function<void(int exitCode)> endProgram_;
};

} // namespace login
