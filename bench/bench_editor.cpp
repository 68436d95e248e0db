// bench_editor DATA_ROOT USER PASSWORD CATEGORY
//
// A login, then the category's record editor as the New command opens it: made, shown, and the
// password row's list dropped (which fills the past-values lists from the whole table), as a
// person drops it; then, for scale, a raw scan of the same rows straight through SQLite. The
// last line gives the figures:
// "bench_editor: rows=N made_ms=A shown_ms=B dropped_ms=C raw_ms=R".

#include "bench_login.h"

#include "editors/accounts/AccountEditors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {
constexpr char kProgram[] = "bench_editor";
constexpr int kPasswordRow = 3; // the row of the password in every web-account editor
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto args = bench::readArguments(kProgram, {}, 0);
    if (!args)
        return 2;
    try {
        const bench::LoginResult login = bench::logIn(args->userName, args->password);
        if (login != bench::LoginResult::LoggedIn)
            return bench::fail(kProgram, bench::loginFailure(login, args->userName));
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<editors::RecordEditor> editor(editors::makeEditor(args->category, nullptr));
        if (!editor)
            return bench::fail(kProgram, QStringLiteral("this category has no editor yet"));
        const qint64 made = clock.elapsed();
        editor->show();
        QApplication::processEvents();
        const qint64 shown = clock.elapsed();
        QComboBox* list = editor->list(kPasswordRow);
        list->showPopup();
        QApplication::processEvents();
        const qint64 dropped = clock.elapsed();
        list->hidePopup();
        const int rows = list->count();
        editor.reset();
        clock.restart();
        const qint64 characters = bench::rawScan(args->category);
        const qint64 raw = clock.elapsed();
        std::printf("%s: rows=%d made_ms=%lld shown_ms=%lld dropped_ms=%lld raw_ms=%lld\n", kProgram, rows, made, shown,
                    dropped, raw);
        if (characters < 0)
            return 1;
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }
    return 0;
}
