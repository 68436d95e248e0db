/*
 * Builds a modal, fixed-size dialog wholly in code and runs it from ShowAboutBox(). The
 * constructor makes the icon, the column of labels and the close button, hands them to the layouts
 * of one group box, and calls load() last for the window dressing and the captions. Small helpers
 * give the labels their object names and fonts, and LinkLabel adds the click. The widgets here
 * start without a parent; the layouts give them one, so they are deleted with the dialog.
 */
#include "main/FormTentang.h"

#include "common/WindowLooks.h"
#include "common/MakerWebsite.h"
#include "core/Language.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <functional>

namespace main_window {
namespace {

constexpr quint32 kBackColour = 0xE0E0E0;
// Colours are written blue, green, red, as ui::fromBgr() takes them: 0xFF9B48 is blue FF, green
// 9B, red 48, which is #489BFF in web order.
constexpr quint32 kCloseButtonColour = 0xFF9B48;
constexpr int kCloseButtonStyle = 1;
constexpr quint32 kLinkColour = 0xC00000;
constexpr quint32 kVisitedLinkColour = 0x000000;
constexpr quint32 kIconFrameColour = 0xC0C0C0;

// The first string of an entry is the object name set in the constructor; the two must stay in
// step for load() to caption the widget.
const ui::Caption kCaptions[] = {
    {"FormTentang", {"Tentang", "About"}},
    {"cmTutup", {"Tutup", "Close"}},
};

// A label that opens an address when clicked and then shows in black.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& text, std::function<void()> open) : QLabel(text), open_(std::move(open))
    {
        setCursor(Qt::PointingHandCursor);
        setTextColour(kLinkColour);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        // Only a left button let go inside the label counts, so a press can still be cancelled by
        // dragging off the text before the release.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        open_();
        setTextColour(kVisitedLinkColour);
    }

private:
    // Works on a copy of the palette, since palette() gives a read-only one, and changes just the
    // role QLabel draws its text with.
    void setTextColour(quint32 bgr)
    {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, ui::fromBgr(bgr));
        setPalette(p);
    }
    std::function<void()> open_;
};

// Returns the label it was given, so that a label can be made, named and added in one expression.
// The size is in points and replaces that of the program font.
QLabel* named(QLabel* label, const char* name, qreal pointSize, bool bold = false)
{
    label->setObjectName(QLatin1String(name));
    QFont font = ui::programFont(0);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QLabel* link(const char* name, core::MakerEndpoint endpoint, const QString& text)
{
    return named(new LinkLabel(text, [endpoint] { core::OpenMakerEndpoint(endpoint); }), name, 12);
}

QLabel* plain(const char* name, const QString& text, qreal pointSize = 12, bool bold = false)
{
    return named(new QLabel(text), name, pointSize, bold);
}

// "Homepage : <link>": a caption, a colon and the link on one line.
QHBoxLayout* row(std::initializer_list<QLabel*> labels)
{
    auto* line = new QHBoxLayout;
    for (QLabel* label : labels)
        line->addWidget(label);
    // The stretch takes the spare width at the end, which keeps the labels together on the left.
    line->addStretch();
    return line;
}

// The About box keeps its design colours and fonts and never stays on top: only no Close.
constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = kBackColour,
    .colouredKinds = 0,
    .hasColourPass = false,
    .fonts = ui::FontKinds::None,
    .applyAlwaysOnTop = false,
};

} // namespace

FormTentang::FormTentang(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTentang"));
    ui::frameWindow(this, kLook);
    setModal(true);
    auto* group = new QGroupBox;
    group->setObjectName(QStringLiteral("AeroGroupBox1"));
    // The selector names the object, so the border and gradient stay on this box and do not spread
    // to widgets inside it.
    group->setStyleSheet(QStringLiteral("QGroupBox#AeroGroupBox1 { border: 1px solid #b5b5b5; border-radius: 4px;"
                                        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e0e0e0,"
                                        " stop:1 #d3d3d3); }"));

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("Image1"));
    const QIcon own = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                          : QApplication::windowIcon();
    icon->setPixmap(own.pixmap(32, 32));
    icon->setAlignment(Qt::AlignCenter);
    // The sizes are twips; at 96 dpi, 15 to the pixel, 840 by 720 twips make a frame of 56 by 48
    // pixels around the 32-pixel icon.
    icon->setFixedSize(ui::twipsToPixels(1200 - 360), ui::twipsToPixels(1320 - 600));
    // name() gives "#c0c0c0"; mid(1) drops its "#" because the style text already has one.
    icon->setStyleSheet(
        QStringLiteral("QLabel#Image1 { border: 1px solid #%1; }").arg(ui::fromBgr(kIconFrameColour).name().mid(1)));

    auto* close = new ui::ThemedButton(QStringLiteral("&Tutup"));
    close->setObjectName(QStringLiteral("cmTutup"));
    close->setButtonStyle(kCloseButtonStyle);
    close->setBackColour(ui::fromBgr(kCloseButtonColour));
    close->setFixedSize(ui::twipsToPixels(1095), ui::twipsToPixels(375));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(plain("Label1", QStringLiteral("Veltrano Kestrana"), 15.75, true));
    text->addWidget(plain("Label2", QStringLiteral("Version 1.0"), 9.75));
    // At 96 dpi this is 48 - 24 = 24 pixels, on top of the layout's own spacing.
    text->addSpacing(ui::twipsToPixels(720) - 24);
    text->addLayout(row({plain("Label3", QStringLiteral("Developer/Programmer by")),
                         link("Label8", core::MakerEndpoint::AuthorProfile, QStringLiteral("Tarvo Quennel"))}));
    text->addLayout(row(
        {plain("Label5", QStringLiteral("Homepage")), plain("Label11", QStringLiteral(":")),
         link("Label9", core::MakerEndpoint::HomePage, core::MakerEndpointAddress(core::MakerEndpoint::HomePage))}));
    text->addLayout(row({plain("Label6", QStringLiteral("E-Mail")), plain("Label12", QStringLiteral(":")),
                         link("Label10", core::MakerEndpoint::MailAddress,
                              core::MakerEndpointAddress(core::MakerEndpoint::MailAddress))}));
    text->addWidget(plain("Label4", QStringLiteral("Copyright \u00a9 Veltrano. All rights reserved.")));
    text->addSpacing(ui::twipsToPixels(720) - 24);
    text->addLayout(row({plain("Label7", QStringLiteral("Check update at :")),
                         link("Label13", core::MakerEndpoint::SoftwarePage,
                              core::MakerEndpointAddress(core::MakerEndpoint::SoftwarePage))}));

    auto* inside = new QGridLayout(group);
    inside->addWidget(icon, 0, 0, Qt::AlignTop);
    inside->addLayout(text, 0, 1);
    inside->addWidget(close, 0, 2, Qt::AlignTop | Qt::AlignRight);
    inside->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ui::twipsToPixels(120), 0, ui::twipsToPixels(120), ui::twipsToPixels(165));
    layout->addWidget(group);
    // Ties the dialog to its layout's size hint, so it fits itself again when captions or fonts
    // change the space needed.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Comes last: the captions are set by object name, and the widgets belong to the dialog only
    // once the layouts hold them.
    load();
}

void FormTentang::load()
{
    // The Close rule is all the dressing this box takes; it keeps its design colours and fonts.
    common::Dress(this, kLook);
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
}

void ShowAboutBox(QWidget* parent)
{
    // The box lives on the stack and exec() blocks until it is closed, so each call starts with
    // unvisited links.
    FormTentang box(parent);
    box.exec();
}

} // namespace main_window
