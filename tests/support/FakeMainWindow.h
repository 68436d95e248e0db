#pragma once
// A stand-in for the main window, as the windows above it see it through its port: it holds a
// current category and a typed name, and records what it was asked to list and to show.

#include "core/DataCategory.h"
#include "core/Language.h"
#include "core/MainWindowHost.h"
#include "core/MainWindowPort.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace testsupport {

class FakeMainWindow : public QWidget, public core::MainWindowPort {
public:
    std::optional<core::DataCategory> category;
    QString typedName;
    QList<core::DataCategory> loads; // every category it was asked to list, in order
    QStringList notes;               // every status note, in order
    QStringList lastingNotes;        // every note of a panel of its own, "<panel>: <note>", in order
    QStringList oneColumnQueries;    // every one-column listing's query, in order
    int refreshes = 0;
    // Runs at each load (a test makes it throw to fail the load).
    std::function<void(core::DataCategory)> onLoad;

    QWidget* portWindow() override { return this; }
    std::optional<core::DataCategory> currentCategory() const override { return category; }
    QString categoryCaption(core::DataCategory c) const override
    {
        return core::descriptor(c).caption.in(core::UiLanguage());
    }
    QString typedUserName() const override { return typedName; }
    void loadCategory(core::DataCategory c) override
    {
        loads << c;
        if (onLoad)
            onLoad(c);
        category = c;
    }
    void showStatusNote(const QString& note) override { notes << note; }
    void showLastingNote(const char* panel, const LastingNote& note) override
    {
        lastingNotes << QString::fromLatin1(panel) + QLatin1String(": ") + note.in(core::UiLanguage());
    }
    void listOneColumn(const db::Query& query, const db::RecordsetModel::Column&, int) override
    {
        oneColumnQueries << query.text();
    }
    void refreshList() override { ++refreshes; }
};

// A host that "shows" a fake main window: what windows without an owner find as the main window.
class FakeMainWindowHost : public core::MainWindowHost {
public:
    mutable FakeMainWindow main;
    Outcome showMainWindow(const QString& typedName) override
    {
        main.typedName = typedName;
        return Outcome::Shown;
    }
    core::MainWindowPort* shownMainWindow() const override { return &main; }
};

} // namespace testsupport
