#pragma once
// The field rows of a record editor, one grid line per row of its definition: the label and
// its colon, the box (a text box, a pick-list, or a place box with day, month and year lists),
// the past-values list lying under the box, Copy and Delete, the row's tool or the password
// generator, and a secret's History. FieldRows builds them on the editor's frame, reads and
// writes their values, shows their hints and captions, and fits their widths; what the buttons
// do is the editor's, which connects them after the build (RecordEditor.cpp).

#include "editors/base/SaveChecks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace ui {
class ThemedButton;
}

namespace editors {

// Design sizes (twips) the rows and the editor's commands share.
inline constexpr int kRowHeightTwips = 330;
inline constexpr int kToolButtonTwips = 495;

// A button of the design's size that grows to its caption where the program font is wider than
// the design's narrow face; Enter in a box presses none of them.
void fitEditorButton(QPushButton* button, int widthTwips, int heightTwips);

class FieldRows {
public:
    static constexpr quint32 HintColour = 0xC0C0C0;
    static constexpr quint32 InputColour = 0x000000;

    struct Controls {
        QLabel* label = nullptr;
        QLabel* colon = nullptr;
        QWidget* box = nullptr;
        QLineEdit* text = nullptr;
        QComboBox* pick[4] = {}; // the pick-list; on a place-and-date row 1-3 day, month, year
        QComboBox* list = nullptr;
        ui::ThemedButton* copy = nullptr;
        ui::ThemedButton* clear = nullptr;
        ui::ThemedButton* tool = nullptr;
        ui::ThemedButton* generator = nullptr; // the password generator, on a password row
        ui::ThemedButton* history = nullptr;   // the secret's earlier values
    };

    explicit FieldRows(const EditorDefinition& definition) : def_(definition) {}

    // Makes every row's controls on `frame` and places them in `grid`, line by line; the text
    // boxes report their events to `boxFilter`. The list is the rows' tab order.
    QList<QWidget*> build(QWidget* frame, QGridLayout* grid, QObject* boxFilter);
    // A button at the end of `row` (the grid's last column), after the row's last control in
    // the tab order.
    ui::ThemedButton* addButton(int row, const char* name, int widthTwips);

    int count() const { return int(rows_.size()); }
    const Controls& at(int row) const { return rows_.at(std::size_t(row)); }
    // Null outside the rows.
    QWidget* box(int row) const;
    QLineEdit* textBox(int row) const;
    QComboBox* pickList(int row, int part) const;
    int rowOf(const QObject* textBox) const;
    int toolRow(RowTool tool) const;
    bool holdsSecret(int row) const { return rowHoldsSecret(def_, row); }

    // The row's text, or its list's current item (`part` 1-3: a place-and-date row's lists).
    QString value(int row, int part = 0) const;
    void setValue(int row, const QString& text, int part = 0);
    QStringList values() const; // every row's text, by row
    // A record's column values into the controls, and back.
    void toControls(const QStringList& values);
    QStringList fromControls() const;

    // Hints, by the definition's policy, in the interface language.
    QString hint(int row, int language) const { return rowHint(def_.policy, def_.rows[std::size_t(row)], language); }
    bool hasHint(int row) const;
    bool isHint(int row, const QString& text, bool eitherLanguage) const;
    bool isEmptyOrHinted(int row) const;
    void showHint(int row);
    void setColour(int row, quint32 colour);
    bool showsHintColour(int row) const;
    std::vector<bool> hintColours() const;

    // The box entered: a hint (of either language) gives way to black, empty text. The box
    // left: empty, it shows its hint again.
    void enter(int row);
    void leave(int row);
    // Delete on the row. Without hints, or when the policy keeps the colour, the box is emptied
    // and focused (a hint of either language is shown again in the current one); otherwise a
    // hint of the current language is left alone and the emptied box turns black.
    void clear(int row, bool keepsColour);
    // `text` into the row's box as if typed: black, with the focus.
    void putTyped(int row, const QString& text);
    // A date from the picker: a place-and-date row selects its year, month and day and
    // focuses its place box; a text row takes `text`.
    void putDate(int row, int day, int month, int year, const QString& text);

    // Every input as a new editor shows it: hints grey, the rest empty, the lists on their
    // first item, the date on 1 January of this year, a code kept (read-only in insert mode).
    void resetInputs(bool updateMode);
    // The day list of a place-and-date row for its month and year, on day 1.
    void fillDays(int row);
    // Labels, buttons and their accessible names in `language`.
    void updateCaptions(int language);
    // The past-values lists in the design font (or the program's), their dropped lists too.
    void setListFonts(bool keepDesignFont);
    // The boxes keep the design's width, or grow together to show the longest hint whole.
    void fitToHints();
    // The secret boxes emptied, what they held overwritten (when nothing else shares it).
    void wipeSecrets();

private:
    void buildRow(int i, QWidget* frame, QObject* boxFilter);
    void buildBox(int i, QWidget* frame, QObject* boxFilter);
    void buildButtons(int i, QWidget* frame);
    void placeRow(int i, QWidget* frame, QGridLayout* grid, QList<QWidget*>& tabOrder);

    const EditorDefinition& def_;
    std::vector<Controls> rows_;
    QGridLayout* grid_ = nullptr;
    QWidget* frame_ = nullptr;
};

} // namespace editors
