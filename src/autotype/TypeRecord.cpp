#include "autotype/TypeRecord.h"

#include "autotype/AutoTypeRun.h"
#include "autotype/FormPilihKetikOtomatis.h"
#include "autotype/GlobalShortcut.h"
#include "autotype/TitleMatch.h"
#include "common/Guarded.h"
#include "core/AutoTypeSettings.h"
#include "core/Language.h"
#include "core/SharedState.h"
#include "desktop/MessageBox.h"
#include "platform/Phrase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace autotype {
namespace {

// How long the shortcut's road takes, from the press to the last key: off unless asked for
// (QT_LOGGING_RULES="ktn.autotype.info=true").
Q_LOGGING_CATEGORY(lcAutoType, "ktn.autotype", QtWarningMsg)

using platform::MessageBox;

constexpr platform::Phrase kTitle{"Ketik Otomatis", "Auto-Type"};
constexpr platform::Phrase kNoMatch{"Tidak ada catatan yang cocok dengan jendela \"%1\".",
                                    "No record matches the window \"%1\"."};
constexpr platform::Phrase kNoTitle{"Jendela yang aktif tidak menyebutkan judulnya.",
                                    "The focused window does not tell its title."};
constexpr platform::Phrase kConfirm{"Ketik nama pengguna dan password %1 ke jendela \"%2\"?\n\nPertanyaan ini "
                                    "muncul sekali untuk setiap catatan.",
                                    "Type %1's user name and password into the window \"%2\"?\n\nThis is asked "
                                    "once for each record."};

TypistMaker& maker()
{
    static TypistMaker kept;
    [[maybe_unused]] static const bool registered =
        (core::registerSharedState(
             "autoTypeTypist", [] { return bool(kept); }, [] { kept = {}; }),
         true);
    return kept;
}

std::unique_ptr<Typist> makeTypist(QString* why)
{
    if (const TypistMaker& made = maker())
        return made(why);
    return typistForThisDesktop(why);
}

// The window that had the focus before ktn: asked of the desktop each time ktn's windows lose
// the focus (a moment later, once the desktop has given it on), kept when it is not ktn's own.
class FocusBefore : public QObject {
public:
    FocusBefore()
    {
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                QTimer::singleShot(kSettleMs, this, &FocusBefore::ask);
        });
    }
    std::optional<quint64> window() const { return window_; }

private:
    static constexpr int kSettleMs = 100;
    void ask()
    {
        if (QGuiApplication::applicationState() == Qt::ApplicationActive)
            return;
        QString why;
        if (const std::unique_ptr<Typist> typist = makeTypist(&why))
            if (const std::optional<quint64> focused = typist->focusedWindow(); focused && !isOwnTopLevel(*focused))
                window_ = focused;
    }
    std::optional<quint64> window_;
};

FocusBefore* focusBefore = nullptr;

// ktn's windows out of the way while the sequence is typed, and back when it was not.
class WindowsAside {
public:
    WindowsAside()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && !window->isMinimized()) {
                windows_.emplace_back(window);
                window->showMinimized();
            }
    }
    void bringBack()
    {
        for (const QPointer<QWidget>& window : windows_)
            if (window)
                window->showNormal();
        if (!windows_.empty() && windows_.front()) {
            windows_.front()->raise();
            windows_.front()->activateWindow();
        }
    }

private:
    std::vector<QPointer<QWidget>> windows_;
};

void tell(QWidget* over, const QString& text)
{
    MessageBox::exclamation(over, core::say(kTitle), text);
}

// The run's outcome: a refusal or a stop is told, with the windows back.
void finish(const Outcome& outcome, WindowsAside* aside, QWidget* over)
{
    if (outcome.kind == Outcome::Kind::Done)
        return;
    if (aside)
        aside->bringBack();
    tell(over, outcome.message);
}

void watchEscape(AutoTypeRun& run, GlobalShortcut* keys)
{
    if (!keys)
        return;
    keys->beginEscape();
    run.setEscaped([keys] { return keys->escapePressed(); });
}

} // namespace

void followFocusBefore()
{
    // Only X11 tells which window has the focus.
    if (!focusBefore && qApp && QGuiApplication::platformName() == QLatin1String("xcb"))
        focusBefore = new FocusBefore;
}

void setTypistMaker(TypistMaker made)
{
    maker() = std::move(made);
}

QString unavailableReason()
{
    QString why;
    return makeTypist(&why) ? QString() : why;
}

void typeRecord(QWidget* from, const db::RecordId& record)
{
    QString why;
    std::unique_ptr<Typist> typist = makeTypist(&why);
    if (!typist) {
        tell(from, why);
        return;
    }
    if (!sessionUnlocked()) {
        AutoTypeRun refused(*typist);
        finish(refused.run(record), nullptr, from);
        return;
    }
    const QPointer<QWidget> over(from);
    WindowsAside aside;
    AutoTypeRun run(*typist);
    if (focusBefore)
        run.setTarget(focusBefore->window());
    // Escape, where the desktop lets a program take it (X11), stops the typing.
    const std::unique_ptr<GlobalShortcut> escape = GlobalShortcut::forThisDesktop(nullptr);
    watchEscape(run, escape.get());
    const Outcome outcome = run.run(record);
    if (escape)
        escape->endEscape();
    finish(outcome, &aside, over);
}

void typeForFocusedWindow(GlobalShortcut* shortcut)
{
    QElapsedTimer since;
    since.start();
    QString why;
    std::unique_ptr<Typist> typist = makeTypist(&why);
    if (!typist) {
        tell(nullptr, why);
        return;
    }
    AutoTypeRun run(*typist);
    if (!sessionUnlocked()) {
        finish(run.run({}), nullptr, nullptr);
        return;
    }
    const std::optional<quint64> window = typist->focusedWindow();
    const QString title = typist->focusedTitle();
    if (window && isOwnTopLevel(*window))
        return; // the shortcut pressed over ktn itself: nothing to type into
    if (title.trimmed().isEmpty()) {
        tell(nullptr, core::say(kNoTitle));
        return;
    }
    const QList<SiteRecord> records = readSiteRecords();
    const QList<int> found = matchTitle(title, records);
    std::optional<db::RecordId> chosen;
    bool asked = false;
    if (found.isEmpty()) {
        tell(nullptr, core::say(kNoMatch).arg(title));
        return;
    }
    if (found.size() == 1) {
        const SiteRecord& record = records[found.first()];
        core::AutoTypeSettings settings = core::loadAutoTypeSettings();
        if (!settings.confirmed.contains(record.id)) {
            asked = true;
            if (MessageBox::question(nullptr, core::say(kTitle), core::say(kConfirm).arg(record.name, title)) !=
                MessageBox::Yes)
                return;
            settings.confirmed << record.id;
            core::saveAutoTypeSettings(settings);
        }
        chosen = record.id;
    } else {
        QList<SiteRecord> several;
        for (int i : found)
            several << records[i];
        asked = true;
        FormPilihKetikOtomatis chooser(title, several);
        chooser.show();
        chooser.raise();
        chooser.activateWindow();
        if (chooser.exec() != QDialog::Accepted)
            return;
        chosen = chooser.chosen();
    }
    if (!chosen)
        return;
    // A question or the chooser took the focus: ktn's windows go aside so the desktop gives it
    // back to the window the title came from.
    std::optional<WindowsAside> aside;
    if (asked)
        aside.emplace();
    run.setTarget(window);
    watchEscape(run, shortcut);
    const Outcome outcome = run.run(*chosen);
    if (shortcut)
        shortcut->endEscape();
    if (outcome.kind == Outcome::Kind::Done)
        qCInfo(lcAutoType) << "from the shortcut to the last key:" << since.elapsed() << "ms"
                           << (asked ? "(asked first)" : "");
    finish(outcome, aside ? &*aside : nullptr, nullptr);
}

} // namespace autotype
