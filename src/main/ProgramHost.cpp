#include "main/ProgramHost.h"

#include "core/Language.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "desktop/MessageBox.h"
#include "main/FORM_UTAMA.h"
#include "platform/SingleInstance.h"
#include "ui/WindowRules.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <memory>

namespace main_window {

ProgramHost::ProgramHost(platform::SingleInstance& instance, QObject* parent) : QObject(parent), instance_(instance)
{
    connect(&instance_, &platform::SingleInstance::raiseRequested, this, &ProgramHost::raiseWindow);
}

ProgramHost::~ProgramHost()
{
    if (core::windowHooks().mainWindowHost == this)
        core::windowHooks().mainWindowHost = nullptr;
    delete window_;
    delete ended_;
}

FORM_UTAMA* ProgramHost::window() const
{
    return window_;
}

core::MainWindowHost::Outcome ProgramHost::showMainWindow(const QString& typedName)
{
    // Every login loads the window afresh.
    delete window_;
    delete ended_;
    // The load opens the user's database; when that fails the window is gone before the error
    // reaches the caller, so nothing is left shown.
    auto window = std::make_unique<FORM_UTAMA>();
    if (!CheckSoftware())
        return Outcome::OtherCopyRuns;
    window->bindLogin(typedName);
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                            QGuiApplication::primaryScreen()->availableGeometry()));
    window->show();
    window_ = window.release();
    return Outcome::Shown;
}

core::MainWindowPort* ProgramHost::shownMainWindow() const
{
    return window_;
}

void ProgramHost::endSession()
{
    if (!window_)
        return;
    window_->leave();
    delete ended_;
    ended_ = window_;
    window_ = nullptr;
}

bool ProgramHost::CheckSoftware()
{
    if (instance_.acquire())
        return true;
    // The main window is not shown yet: the box stands over the window the user works in.
    platform::MessageBox::critical(nullptr, QStringLiteral("Sedang Dijalankan"),
                                   core::say({"Program ini sedang dijalankan!", "Program is running!"}));
    return false;
}

void ProgramHost::raiseWindow()
{
    // A main window kept in the tray comes out of it: hidden while logged in, it is nowhere else.
    if (window_ && window_->isHidden() && core::Session::instance().isLoggedIn())
        window_->show();
    QWidget* shown = window_ && window_->isVisible() ? window_.data() : QApplication::activeWindow();
    if (!shown) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)) {
                shown = w;
                break;
            }
    }
    if (shown)
        ui::bringToFront(shown);
}

ProgramHost& install(platform::SingleInstance& instance)
{
    static QPointer<ProgramHost> host;
    delete host;
    // The host lives as long as the object it asks, and ends with it.
    host = new ProgramHost(instance, &instance);
    core::windowHooks().mainWindowHost = host;
    return *host;
}

} // namespace main_window
