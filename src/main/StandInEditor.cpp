/*
 * Shows a plain dialog in place of a category's input form: a banner, a note that the form is not
 * available yet, and a cancel button that ends it with reject().
 */
#include "main/StandInEditor.h"

#include "core/CategoryListing.h"
#include "core/Language.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace main_window {

StandInEditor::StandInEditor(core::DataCategory category, QWidget* owner) : QDialog(owner)
{
    // Takes the object name that the category's listing gives for its editor.
    setObjectName(QLatin1String(core::categoryListing(category).editor));
    setWindowTitle(QStringLiteral("--------------------"));
    auto* layout = new QVBoxLayout(this);
    auto* banner = new QPushButton(this); // the banner button, 7095 x 1215 twips
    // cmBaru_Click() looks for a button of this name to put the category's banner on.
    banner->setObjectName(QStringLiteral("Command1"));
    banner->setFlat(true);
    banner->setFixedSize(ui::twipsToPixels(7095), ui::twipsToPixels(1215));
    // Keeps the banner out of the tab order, since it is only a picture.
    banner->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(banner);
    auto* note = new QLabel(core::byLanguage("Jendela input untuk kategori ini belum tersedia.",
                                             "The input form of this category is not available yet."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* cancel = new QPushButton(core::byLanguage("&Batal", "&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmBatal"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel, 0, Qt::AlignRight);
}

} // namespace main_window
