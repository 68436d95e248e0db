#pragma once
// Captions and looks in both interface languages, for window tests. Header-only.

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QStringList>
#include <QTest>
#include <initializer_list>

namespace testsupport {

// A "language" column with one row per interface language: "id" (0) and "en" (1).
inline void addLanguageRows()
{
    QTest::addColumn<int>("language");
    QTest::newRow("id") << 0;
    QTest::newRow("en") << 1;
}

// The columns "language", "control" and "caption", with a row per control and language.
struct CaptionRow {
    const char* control;
    const char* indonesian;
    const char* english;
};
inline void addCaptionRows(std::initializer_list<CaptionRow> rows)
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    for (const CaptionRow& row : rows) {
        QTest::addRow("%s id", row.control) << 0 << row.control << QString::fromUtf8(row.indonesian);
        QTest::addRow("%s en", row.control) << 1 << row.control << QString::fromUtf8(row.english);
    }
}

// What a control shows as its caption: a window's title, a label's text, a group's title, a
// spin box's text for its special value, a button's text.
inline QString shownCaption(QWidget* control)
{
    if (control->isWindow())
        return control->windowTitle();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(control))
        return group->title();
    if (auto* spin = qobject_cast<QSpinBox*>(control))
        return spin->specialValueText();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    return QStringLiteral("<%1 has no caption>").arg(control->objectName());
}

// The texts of `window`'s visible labels and buttons that do not show whole.
inline QStringList clippedTexts(QWidget* window)
{
    QStringList clipped;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && label->sizeHint().width() > label->width())
            clipped << label->text();
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->sizeHint().width() > b->width())
            clipped << b->text();
    return clipped;
}

// Saves a picture of `window` as "<name>.png" in the folder KTN_SHOTS names; without KTN_SHOTS
// nothing is saved. False only when a picture could not be saved.
inline bool saveShot(QWidget* window, const QString& name)
{
    const QString shots = qEnvironmentVariable("KTN_SHOTS");
    if (shots.isEmpty())
        return true;
    return QDir().mkpath(shots) && window->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace testsupport
