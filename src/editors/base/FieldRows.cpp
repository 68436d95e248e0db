/*
 * Turns an editor's row definitions into live controls and moves text between them and a record's
 * columns. rows_ runs parallel to def_.rows and is filled by build(), which has to come first:
 * until then count() is 0 and the loops do nothing. The widgets are the only store of the values.
 * A hint is ordinary text inside its box, told apart by comparing the text, while its grey colour
 * is set and read separately. On a place-and-date row a change of month or year refills the days
 * through fillDays(), so writers set the day last.
 */
#include "editors/base/FieldRows.h"

#include "common/CopyGuard.h"
#include "common/PasswordGeneratorButton.h"
#include "core/Language.h"
#include "crypto/Wipe.h"
#include "db/Schema.h"
#include "ui/Appearance.h"
#include "ui/TextLimit.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>

namespace editors {
namespace {

using ui::twipsToPixels;

constexpr int kRowButtonTwips = 615;
constexpr int kToolGapTwips = 30;   // between a box and a tool that stands right after it
constexpr int kDatePartTwips = 735; // the place box and each date list of a place-and-date row

const ui::Phrase kCopy{"&Salin", "&Copy"};
const ui::Phrase kClear{"&Hapus", "&Delete"};
const ui::Phrase kHistoryCaption{"Riwayat...", "History..."};

// The text has to match an item exactly: "3" does not find the month "03". A text the list lacks
// gives index -1, which leaves nothing selected, and value() then reads back an empty text.
void selectItem(QComboBox* list, const QString& text)
{
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly));
}

} // namespace

// The width is only a floor, so a longer caption can widen the button, while the height is fixed
// so that the button stays level with the box on its grid line.
void fitEditorButton(QPushButton* button, int widthTwips, int heightTwips)
{
    button->setAutoDefault(false); // Enter in a box presses nothing

    button->setFixedHeight(twipsToPixels(heightTwips));
    button->setMinimumWidth(twipsToPixels(widthTwips));
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

// ---- building ----

QList<QWidget*> FieldRows::build(QWidget* frame, QGridLayout* grid, QObject* boxFilter)
{
    // Kept for addButton(), which puts further buttons on the same frame and grid after the build.
    frame_ = frame;
    grid_ = grid;
    // Sized once before any row is built, so the references to a row's Controls held while
    // building stay valid, and count() covers every row from here on.
    rows_.resize(def_.rows.size());
    QList<QWidget*> tabOrder; // row by row
    for (int i = 0; i < count(); ++i) {
        buildRow(i, frame, boxFilter);
        placeRow(i, frame, grid, tabOrder);
    }
    return tabOrder;
}

// Creates the row's widgets without placing them, which placeRow() does afterwards. The box comes
// before the buttons because the label's buddy needs it.
void FieldRows::buildRow(int i, QWidget* frame, QObject* boxFilter)
{
    const FieldRow& row = def_.rows[std::size_t(i)];
    Controls& c = rows_[std::size_t(i)];
    c.label = new QLabel(frame);
    c.label->setObjectName(QLatin1String(row.label));
    c.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.label->setMinimumWidth(twipsToPixels(def_.labelWidthTwips));
    c.colon = new QLabel(QStringLiteral(":"), frame);
    c.colon->setObjectName(QStringLiteral("LabelColon(%1)").arg(i));

    if (row.list) {
        // The past-values list lies exactly under its box: only its dropped list is ever seen.
        c.list = new QComboBox(frame);
        c.list->setObjectName(QLatin1String(row.list));
        // Neither Tab nor a click gives the hidden list the focus, so keyboard input stays with
        // the box above it.
        c.list->setFocusPolicy(Qt::NoFocus);
        c.list->setFixedSize(twipsToPixels(def_.boxWidthTwips), twipsToPixels(kRowHeightTwips));
        // Its size is the box's and its list drops below it: it never measures its entries,
        // so a long list opens at once and decrypts only the secrets it draws.
        c.list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // With combobox-popup at 0, styles that would open a menu-like popup over the current item
        // show a plain scrolling list instead.
        c.list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        if (auto* view = qobject_cast<QListView*>(c.list->view()))
            view->setUniformItemSizes(true); // a long list opens without measuring every row
    }
    buildBox(i, frame, boxFilter);
    // On a place-and-date row this picks the place box rather than the container around it; a
    // pick-list row has no text box, so its list becomes the buddy.
    c.label->setBuddy(c.text ? static_cast<QWidget*>(c.text) : c.box);
    buildButtons(i, frame);
}

// Each kind of row sets c.box, the widget that is placed and sized, which the rest of the class
// uses without a null check. c.text is set only where there is something to type in, and it is
// null on a pick-list row.
void FieldRows::buildBox(int i, QWidget* frame, QObject* boxFilter)
{
    const FieldRow& row = def_.rows[std::size_t(i)];
    Controls& c = rows_[std::size_t(i)];
    const int width = twipsToPixels(def_.boxWidthTwips);
    const int rowHeight = twipsToPixels(kRowHeightTwips);
    // The filter receives the events of every text box; rowOf() turns the watched object back into
    // its row.
    const auto textBox = [&](QWidget* parent, const char* name) {
        auto* b = new QLineEdit(parent);
        b->setObjectName(QLatin1String(name));
        ui::setControlKind(b, ui::ControlKind::XPText);
        ui::limitLength(b, db::kMaxTextLength);
        b->installEventFilter(boxFilter);
        return b;
    };
    const auto pick = [&](QWidget* parent, const QString& name) {
        auto* l = new QComboBox(parent); // a list to choose from, never to type in
        l->setObjectName(name);
        l->setFixedHeight(rowHeight);
        return l;
    };
    switch (row.kind) {
    case RowKind::Text:
    case RowKind::LockedCode:
        c.text = textBox(frame, row.box);
        c.text->setFixedSize(width, rowHeight);
        c.box = c.text;
        break;
    case RowKind::PickList:
        c.pick[0] = pick(frame, QLatin1String(row.box));
        c.pick[0]->setFixedWidth(width);
        c.box = c.pick[0];
        break;
    // Here pick[0] stays null: part 0 of the row is the place text, and parts 1 to 3 are the day,
    // month and year lists.
    case RowKind::PlaceAndDate: {
        // The place box and the day, month and year lists share the row's width.
        c.box = new QWidget(frame);
        // The container takes the row's name with "Row" added, since the place box inside carries
        // the plain name and a search by object name must find that one.
        c.box->setObjectName(QLatin1String(row.box) + QStringLiteral("Row"));
        c.box->setFixedSize(width, rowHeight);
        auto* line = new QHBoxLayout(c.box);
        line->setContentsMargins(0, 0, 0, 0);
        // fitToHints() subtracts three gaps of these same 30 twips when it divides the row into
        // four parts, so the two values have to change together.
        line->setSpacing(twipsToPixels(30));
        c.text = textBox(c.box, row.box);
        c.box->setFocusProxy(c.text); // the row's focus is its place box
        c.text->setFixedHeight(rowHeight);
        line->addWidget(c.text, 1);
        const char* parts[] = {"cmbTanggal", "cmbBulan", "cmbTahun"};
        for (int part = 1; part <= 3; ++part) {
            c.pick[part] = pick(c.box, QLatin1String(parts[part - 1]));
            line->addWidget(c.pick[part], 1);
        }
        // Months are two digits, "01" to "12", while days and years are plain numbers. Items are
        // selected by exact text, so whatever sets a month must pad it the same way.
        for (int month = 1; month <= 12; ++month)
            c.pick[2]->addItem(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
        for (int year = 1800; year <= 3000; ++year)
            c.pick[3]->addItem(QString::number(year));
        // A change of month or year rebuilds the days and selects day 1.
        QObject::connect(c.pick[2], &QComboBox::currentIndexChanged, c.box, [this, i] { fillDays(i); });
        // Both lists are filled before they are connected, so the build itself runs no fillDays()
        // and the day list is still empty when it ends. The lambdas hold this, so the FieldRows
        // object must stay at its address for as long as the boxes live.
        QObject::connect(c.pick[3], &QComboBox::currentIndexChanged, c.box, [this, i] { fillDays(i); });
        break;
    }
    }
    // A record secret shows in clear: its copies go through the clipboard guard, and its
    // selection never reaches the primary selection.
    if (c.text && holdsSecret(i))
        common::CopyGuard::guardBox(c.text);
}

// Makes only the buttons the definition names; the others stay null, and the later code tests for
// that.
void FieldRows::buildButtons(int i, QWidget* frame)
{
    const FieldRow& row = def_.rows[std::size_t(i)];
    Controls& c = rows_[std::size_t(i)];
    const auto rowButton = [frame](const char* name, int widthTwips, const QString& text = {}) {
        auto* b = new ui::ThemedButton(text, frame);
        b->setObjectName(QLatin1String(name));
        fitEditorButton(b, widthTwips, kRowHeightTwips);
        return b;
    };
    if (row.copy) {
        c.copy = rowButton(row.copy, kRowButtonTwips);
        c.copy->setEnabled(row.buttonsEnabled);
    }
    if (row.clear) {
        c.clear = rowButton(row.clear, kRowButtonTwips);
        c.clear->setEnabled(row.buttonsEnabled);
    }
    // Only a secret row that also has a Copy button gets a history. The button is first made
    // without a name and then named by its row, so row 3 gives "cmRiwayat(3)".
    if (c.copy && holdsSecret(i)) {
        c.history = rowButton(nullptr, kRowButtonTwips);
        c.history->setObjectName(QStringLiteral("cmRiwayat(%1)").arg(i));
        c.history->setEnabled(false); // until a saved record with a past is edited
    }
    // The caption set here is the starting one: "Go >" for mail and web rows, "Set" for a date,
    // none for other tools. updateCaptions() replaces it only where the definition has a caption
    // of its own.
    if (row.tool != RowTool::None) {
        const bool go = row.tool == RowTool::GoMail || row.tool == RowTool::GoUrl;
        c.tool = rowButton(row.toolName, kToolButtonTwips,
                           go                             ? QStringLiteral("Go >")
                           : row.tool == RowTool::SetDate ? QStringLiteral("Set")
                                                          : QString());
    }
}

// The grid columns are 0 label, 1 colon, 2 box, 3 Copy, 4 Delete, 5 tool or generator, 6 history;
// column 7 is left for addButton(). Controls a row lacks go into tabOrder as null, so whoever
// walks the list has to skip them.
void FieldRows::placeRow(int i, QWidget* frame, QGridLayout* grid, QList<QWidget*>& tabOrder)
{
    const FieldRow& row = def_.rows[std::size_t(i)];
    Controls& c = rows_[std::size_t(i)];
    grid->addWidget(c.label, i, 0);
    grid->addWidget(c.colon, i, 1);
    if (c.list)
        grid->addWidget(c.list, i, 2);
    const bool toolBesideBox = c.tool && row.toolBesideBox;
    if (toolBesideBox) {
        auto* boxAndTool = new QHBoxLayout;
        boxAndTool->setSpacing(twipsToPixels(kToolGapTwips));
        boxAndTool->addWidget(c.box);
        boxAndTool->addWidget(c.tool);
        boxAndTool->addStretch(1);
        grid->addLayout(boxAndTool, i, 2);
    } else {
        grid->addWidget(c.box, i, 2);
    }
    // The box and the past-values list share one cell, so the box is raised to be the one that is
    // seen and takes the mouse.
    c.box->raise();
    if (c.copy)
        grid->addWidget(c.copy, i, 3);
    if (c.clear)
        grid->addWidget(c.clear, i, 4);
    // A row without copy and clear has its tool in their place.
    const bool toolForButtons = c.tool && !toolBesideBox && !c.copy && !c.clear;
    // The tool spans columns 3 and 4, and column 5 then gets a spacer below.
    if (toolForButtons)
        grid->addWidget(c.tool, i, 3, 1, 2);
    else if (c.tool && !toolBesideBox)
        grid->addWidget(c.tool, i, 5);
    // A password row without a tool of its own offers the generator there.
    if (!c.tool && c.text && rowIsPassword(def_, i))
        c.generator = common::makePasswordGeneratorButton(c.text, [this, i] {
            // The box may have been grey from a hint; left so, showsHintColour() would go on
            // reporting a hint there.
            setColour(i, InputColour);
            textBox(i)->setFocus(Qt::OtherFocusReason);
        });
    if (c.generator) {
        c.generator->setParent(frame);
        fitEditorButton(c.generator, kToolButtonTwips, kRowHeightTwips);
        grid->addWidget(c.generator, i, 5);
        tabOrder << c.generator;
    } else if (!c.tool || toolForButtons || toolBesideBox) {
        // An empty column 5 still keeps the width of a tool button, so the rows line up with those
        // that have one and the history column does not shift.
        grid->addItem(new QSpacerItem(twipsToPixels(kToolButtonTwips), twipsToPixels(kRowHeightTwips)), i, 5);
    }
    if (c.history)
        grid->addWidget(c.history, i, 6);
    // A tool beside the box is reached straight after it; elsewhere it follows Copy and Delete, as
    // it does on the screen.
    if (toolBesideBox)
        tabOrder << c.box << c.tool << c.copy << c.clear;
    else
        tabOrder << c.box << c.copy << c.clear << c.tool;
    tabOrder << c.history;
}

// Needs build() to have run, for the frame and the grid. It suits one button per row, since a
// second would land in the same cell. An index outside the rows throws from at().
ui::ThemedButton* FieldRows::addButton(int row, const char* name, int widthTwips)
{
    const Controls& c = rows_.at(std::size_t(row));
    auto* b = new ui::ThemedButton(QString(), frame_);
    b->setObjectName(QLatin1String(name));
    fitEditorButton(b, widthTwips, kRowHeightTwips);
    grid_->addWidget(b, row, 7);
    // After the row's last control in the tab order.
    QWidget* last = c.history     ? c.history
                    : c.generator ? c.generator
                    : c.tool      ? c.tool
                    : c.clear     ? c.clear
                    : c.copy      ? c.copy
                                  : c.box;
    QWidget::setTabOrder(last, b);
    return b;
}

// ---- finding ----

QWidget* FieldRows::box(int row) const
{
    return row >= 0 && row < count() ? rows_[std::size_t(row)].box : nullptr;
}

QLineEdit* FieldRows::textBox(int row) const
{
    return row >= 0 && row < count() ? rows_[std::size_t(row)].text : nullptr;
}

QComboBox* FieldRows::pickList(int row, int part) const
{
    return row >= 0 && row < count() && part >= 0 && part < 4 ? rows_[std::size_t(row)].pick[part] : nullptr;
}

// Compares addresses with the text boxes alone, so a date list or the container of a
// place-and-date row gives -1.
int FieldRows::rowOf(const QObject* watched) const
{
    for (int i = 0; i < count(); ++i)
        if (rows_[std::size_t(i)].text == watched)
            return i;
    return -1;
}

// The first row with the tool wins when several have it.
int FieldRows::toolRow(RowTool tool) const
{
    for (int i = 0; i < count(); ++i)
        if (def_.rows[std::size_t(i)].tool == tool)
            return i;
    return -1;
}

// ---- reading and writing ----

QString FieldRows::value(int row, int part) const
{
    // The index must be a valid row, as it is not checked here. A hint on show comes back like
    // typed text; isEmptyOrHinted() tells the two apart. On a place-and-date row, part 0 is the
    // place and part 2 a month such as "03".
    const Controls& c = rows_[std::size_t(row)];
    if (part == 0 && c.text)
        return c.text->text();
    return c.pick[part] ? c.pick[part]->currentText() : QString();
}

void FieldRows::setValue(int row, const QString& text, int part)
{
    // Changes the text only. A box that was grey stays grey, so callers that replace a hint set
    // the colour themselves.
    const Controls& c = rows_[std::size_t(row)];
    if (part == 0 && c.text)
        c.text->setText(text);
    else if (c.pick[part])
        selectItem(c.pick[part], text);
}

QStringList FieldRows::values() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << value(i);
    return texts;
}

// Each row takes its text from its own column, and a place-and-date row from four in a run: with
// column 5, the place is in 5, the day in 6, the month in 7 and the year in 8. A list of values
// that is too short gives empty texts for the missing columns.
void FieldRows::toControls(const QStringList& values)
{
    for (int i = 0; i < count(); ++i) {
        const FieldRow& row = def_.rows[std::size_t(i)];
        if (QLineEdit* b = textBox(i)) {
            const QString text = values.value(row.column);
            // This unlocks a code row too, whatever resetInputs() last set.
            b->setReadOnly(false);
            b->clear();
            setColour(i, InputColour);
            // A value longer than a box takes (written by another program) is shown whole, so
            // that it is written back as it is unless the user changes it.
            ui::limitLength(b, std::max(db::kMaxTextLength, int(text.size())));
            b->setText(text);
        }
        if (row.kind == RowKind::PickList)
            setValue(i, values.value(row.column));
        if (row.kind == RowKind::PlaceAndDate)
            for (int part : {3, 2, 1}) // a new month or year selects day 1: the day comes last
                setValue(i, values.value(row.column + part), part);
    }
}

QStringList FieldRows::fromControls() const
{
    // Starts with one empty text for each column of the record, so a column that no row shows
    // stays empty and each row can write by index in any order.
    QStringList values;
    for (int column = 0; column < recordColumnCount(def_.rows); ++column)
        values << QString();
    for (int i = 0; i < count(); ++i) {
        const FieldRow& row = def_.rows[std::size_t(i)];
        // Four parts for a place-and-date row, in the order toControls() reads them, so what one
        // writes the other finds again.
        const int parts = row.kind == RowKind::PlaceAndDate ? 4 : 1;
        for (int part = 0; part < parts; ++part)
            values[row.column + part] = value(i, part);
    }
    return values;
}

// ---- hints ----

bool FieldRows::hasHint(int row) const
{
    return rowHasHint(def_.policy, def_.rows[std::size_t(row)]);
}

bool FieldRows::isHint(int row, const QString& text, bool eitherLanguage) const
{
    return isRowHint(def_.policy, def_.rows[std::size_t(row)], text, core::UiLanguage(), eitherLanguage);
}

bool FieldRows::isEmptyOrHinted(int row) const
{
    // The editors:: prefix reaches the free function; without it the name would resolve to this
    // member.
    return editors::isEmptyOrHinted(def_.policy, def_.rows[std::size_t(row)], value(row), core::UiLanguage());
}

// Sets the text but not the colour, which callers change separately. The row must have a text box.
void FieldRows::showHint(int row)
{
    QLineEdit* b = textBox(row);
    b->setText(hint(row, core::UiLanguage()));
    b->setCursorPosition(0); // a long hint shows its beginning
}

// The colour is given in blue-green-red order; the two constants of the class read the same either
// way. Rows without a text box are passed over.
void FieldRows::setColour(int row, quint32 colour)
{
    QLineEdit* b = textBox(row);
    if (!b)
        return;
    QPalette p = b->palette();
    p.setColor(QPalette::Text, ui::fromBgr(colour));
    b->setPalette(p);
}

bool FieldRows::showsHintColour(int row) const
{
    const QLineEdit* b = textBox(row);
    return b && ui::toBgr(b->palette().color(QPalette::Text)) == HintColour;
}

std::vector<bool> FieldRows::hintColours() const
{
    // One entry per row, so the indexes match the rows; a row without a text box gives false.
    std::vector<bool> grey;
    for (int i = 0; i < count(); ++i)
        grey.push_back(showsHintColour(i));
    return grey;
}

void FieldRows::resetInputs(bool updateMode)
{
    for (int i = 0; i < count(); ++i) {
        const FieldRow& row = def_.rows[std::size_t(i)];
        QLineEdit* b = textBox(i);
        if (row.kind == RowKind::LockedCode) {
            // The code can be typed over only in update mode, and its text is left alone in both
            // modes.
            b->setReadOnly(!updateMode);
            setColour(i, InputColour);
            continue; // the code stays
        }
        if (b) {
            // toControls() may have raised the limit for one long stored value, so the usual limit
            // is put back before the next input.
            ui::limitLength(b, db::kMaxTextLength);
            if (hasHint(i)) {
                setColour(i, HintColour);
                showHint(i);
            } else {
                setColour(i, InputColour);
                b->clear();
            }
        }
        // An empty pick-list gets -1, as it has no first item to select.
        if (row.kind == RowKind::PickList)
            pickList(i, 0)->setCurrentIndex(pickList(i, 0)->count() > 0 ? 0 : -1);
        if (row.kind == RowKind::PlaceAndDate) {
            pickList(i, 2)->setCurrentIndex(0);
            setValue(i, QString::number(QDate::currentDate().year()), 3);
            // The lists signal only when their index really changes. If January and this year were
            // already selected, nothing would have refilled the days, so the call is made in any
            // case.
            fillDays(i);
        }
    }
}

// For a place-and-date row only, as it uses all three lists unchecked.
void FieldRows::fillDays(int row)
{
    const Controls& c = rows_[std::size_t(row)];
    // A list with nothing selected reads as 0. The month is then raised to 1, while year 0 makes
    // the date invalid and the day list falls back to 31. February 2024 gives 29 days, February
    // 2023 gives 28.
    const QDate first(c.pick[3]->currentText().toInt(), std::max(1, c.pick[2]->currentText().toInt()), 1);
    const int days = first.isValid() ? first.daysInMonth() : 31;
    // Emptying and refilling moves the current index several times; with signals blocked,
    // listeners to the day list hear none of it, including the return to day 1.
    const QSignalBlocker quiet(c.pick[1]);
    c.pick[1]->clear();
    for (int day = 1; day <= days; ++day)
        c.pick[1]->addItem(QString::number(day));
    c.pick[1]->setCurrentIndex(0);
}

// Hints of both languages count, since the box may still show one from before the language was
// switched. The test is on the text, so typed words equal to a hint are cleared as well.
void FieldRows::enter(int row)
{
    if (isHint(row, textBox(row)->text(), true)) {
        textBox(row)->clear();
        setColour(row, InputColour);
    }
}

// The counterpart of enter(): a row without hints, or one with text in it, is left as it is.
void FieldRows::leave(int row)
{
    if (hasHint(row) && textBox(row)->text().isEmpty()) {
        showHint(row);
        setColour(row, HintColour);
    }
}

void FieldRows::clear(int row, bool keepsColour)
{
    QLineEdit* b = textBox(row);
    if (!b)
        return;
    // A row without hints, or a policy that keeps the colour, is handled entirely in this branch,
    // which never touches the colour. A hint already on show is only rewritten in the current
    // language, without taking the focus.
    if (!hasHint(row) || keepsColour) {
        if (isHint(row, b->text(), true)) {
            showHint(row);
            return;
        }
        b->clear();
        b->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only the current language counts here, so a hint left over from the other language is
    // emptied like typed text.
    if (isHint(row, b->text(), false))
        return;
    // Unlike the branch above, this one does not move the focus; the hint returns with a later
    // leave() on the empty box.
    b->clear();
    setColour(row, InputColour);
}

// The colour is set because the box may have been showing a grey hint. The row must have a text
// box.
void FieldRows::putTyped(int row, const QString& text)
{
    textBox(row)->setText(text);
    setColour(row, InputColour);
    textBox(row)->setFocus(Qt::OtherFocusReason);
}

void FieldRows::putDate(int row, int day, int month, int year, const QString& text)
{
    if (def_.rows[std::size_t(row)].kind == RowKind::PlaceAndDate) {
        // The day list holds only the days of the selected month, so 29 February 2024 can be
        // selected only once 2024 and "02" are in place.
        setValue(row, QString::number(year), 3);
        setValue(row, QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')), 2);
        setValue(row, QString::number(day), 1);
    } else {
        textBox(row)->setText(text);
    }
    setColour(row, InputColour);
    textBox(row)->setFocus(Qt::OtherFocusReason);
}

// ---- captions and looks ----

void FieldRows::updateCaptions(int language)
{
    for (int i = 0; i < count(); ++i) {
        const Controls& c = rows_[std::size_t(i)];
        const FieldRow& row = def_.rows[std::size_t(i)];
        // The label is set first because the accessible names below are built from its text.
        c.label->setText(row.caption.in(language));
        const QString field = c.label->text();
        c.box->setAccessibleName(field);
        if (c.text)
            c.text->setAccessibleName(field);
        // Every row has a Copy and a Delete, and two rows a "Go >": a screen reader hears which
        // field each is for.
        const auto nameFor = [&field](QPushButton* button) {
            // Drops the mnemonic mark and any trailing arrow or space. On a row captioned Email,
            // "&Copy" is announced as "Copy Email" and "Go >" as "Go Email".
            QString command = QString(button->text()).remove(QLatin1Char('&'));
            while (command.endsWith(QLatin1Char('>')) || command.endsWith(QLatin1Char(' ')))
                command.chop(1);
            button->setAccessibleName(command + QLatin1Char(' ') + field);
        };
        if (c.copy) {
            c.copy->setText(kCopy.in(language));
            nameFor(c.copy);
        }
        if (c.clear) {
            c.clear->setText(kClear.in(language));
            nameFor(c.clear);
        }
        // A tool without a caption in the definition keeps the text it was built with, and one
        // with no text at all gets no accessible name here.
        if (c.tool && row.toolCaption.indonesian)
            c.tool->setText(row.toolCaption.in(language));
        if (c.tool && !c.tool->text().isEmpty())
            nameFor(c.tool);
        if (c.generator)
            common::captionPasswordGeneratorButton(c.generator, language);
        if (c.history) {
            c.history->setText(kHistoryCaption.in(language));
            c.history->setAccessibleName(kHistoryCaption.in(language) + QLatin1Char(' ') + c.label->text());
        }
    }
}

void FieldRows::setListFonts(bool keepDesignFont)
{
    QFont design(QStringLiteral("Arial"));
    design.setPointSizeF(8.25);
    for (const Controls& c : rows_)
        if (c.list) {
            // The list's own font has to be settled first, because its dropped view copies it
            // next.
            if (keepDesignFont)
                c.list->setFont(design);
            // The dropped list is a window of its own, which the list's font does not reach.
            c.list->view()->setFont(c.list->font());
        }
}

// Measures with the fonts the boxes have at the time of the call, so it has to run again after a
// font change. Each call starts from the design width, so repeated calls do not add up. Hints are
// measured in both languages, so switching the language needs no new fit.
void FieldRows::fitToHints()
{
    // The boxes keep the design's width, or grow together to show the longest hint whole where
    // the program font is wider than the design's narrow face.
    int width = twipsToPixels(def_.boxWidthTwips);
    for (int i = 0; i < count(); ++i) {
        const QWidget* b = box(i);
        const QFontMetrics metrics(b->font());
        const QMargins margins = (textBox(i) ? textBox(i)->textMargins() : QMargins()) + b->contentsMargins();
        for (int language : {0, 1})
            width = std::max(width, metrics.horizontalAdvance(hint(i, language)) + margins.left() + margins.right() +
                                        twipsToPixels(150));
    }
    // A place-and-date row splits the width into four equal parts, each at least the design's
    // and wide enough for the longest item of each date list.
    const int partGap = twipsToPixels(30);
    for (int i = 0; i < count(); ++i)
        if (def_.rows[std::size_t(i)].kind == RowKind::PlaceAndDate) {
            int part = twipsToPixels(kDatePartTwips);
            for (int list = 1; list <= 3; ++list)
                part = std::max(part, pickList(i, list)->sizeHint().width());
            // With parts of 60 pixels and gaps of 2, the row needs 4 * 60 + 3 * 2 = 246 pixels; if
            // that is more than the width so far, every row grows with it.
            width = std::max(width, 4 * part + 3 * partGap);
        }
    for (int i = 0; i < count(); ++i) {
        const Controls& c = rows_[std::size_t(i)];
        const FieldRow& row = def_.rows[std::size_t(i)];
        c.box->setFixedWidth(width);
        if (c.list)
            c.list->setFixedWidth(width);
        // The division undoes the sum above: 246 pixels give parts of (246 - 6) / 4 = 60. At 250
        // the parts are 61.
        if (row.kind == RowKind::PlaceAndDate) {
            const int part = (width - 3 * partGap) / 4;
            c.text->setFixedWidth(part);
            for (int list = 1; list <= 3; ++list)
                c.pick[list]->setFixedWidth(part);
        }
        if (c.tool && row.toolBesideBox) {
            // The box and its tool together take the width of the others.
            const int tool = std::max(twipsToPixels(kToolButtonTwips), c.tool->sizeHint().width());
            c.tool->setFixedWidth(tool);
            // With a width of 250, a gap of 2 and a tool of 33, the box gets 215, so its
            // right-hand tool ends where the other boxes do.
            c.box->setFixedWidth(width - twipsToPixels(kToolGapTwips) - tool);
        }
    }
}

// Leaves the secret boxes empty, so it belongs after the last read of their values.
void FieldRows::wipeSecrets()
{
    for (int i = 0; i < count(); ++i)
        if (QLineEdit* box = rows_[std::size_t(i)].text; box && holdsSecret(i)) {
            // The order matters: held shares the text's buffer with the box, and clearing the box
            // gives up the box's share. Wiping before the clear would find the buffer still shared
            // and leave it as it was.
            QString held = box->text();
            box->clear();
            crypto::wipeIfLast(held);
        }
}

} // namespace editors
