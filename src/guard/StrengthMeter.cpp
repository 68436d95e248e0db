#include "guard/StrengthMeter.h"

#include "core/Language.h"
#include "guard/PasswordStrength.h"
#include "ui/Captions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <algorithm>

namespace guard {
namespace {
// From red to green, one per level.
const char* const kLevelColours[kStrengthCount] = {"#c0392b", "#e67e22", "#d4ac0d", "#7dbb3c", "#1e8449"};

// The word asks for the room of the longest word in either language, in the font it has when
// asked: the bar keeps its length as the words change, and a window laid out while the box was
// empty still shows every word whole.
class StrengthWord : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return widest(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override { return widest(QLabel::minimumSizeHint()); }

private:
    QSize widest(QSize size) const
    {
        int width = 0;
        for (int level = 0; level < kStrengthCount; ++level)
            for (int language : {0, 1})
                width = std::max(width, fontMetrics().horizontalAdvance(strengthCaption(Strength(level)).in(language)));
        size.setWidth(std::max(size.width(), width + contentsMargins().left() + contentsMargins().right()));
        size.setHeight(std::max(size.height(), fontMetrics().height()));
        return size;
    }
};
} // namespace

StrengthMeter::StrengthMeter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("meterKekuatan"));
    bar_ = ui::named(new QProgressBar, "barKekuatan");
    bar_->setRange(0, kStrengthCount);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(fontMetrics().height() / 2 + 4);
    word_ = ui::named(new StrengthWord, "labelKekuatan");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar_, 1);
    layout->addWidget(word_);
    showStrengthOf(QString());
}

void StrengthMeter::watch(QLineEdit* box)
{
    connect(box, &QLineEdit::textChanged, this, &StrengthMeter::showStrengthOf);
    showStrengthOf(box->text());
}

void StrengthMeter::showStrengthOf(const QString& password)
{
    if (password.isEmpty()) {
        bar_->setValue(0);
        word_->clear();
        return;
    }
    const Strength level = strengthOf(password);
    bar_->setValue(int(level) + 1);
    bar_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(kLevelColours[int(level)]));
    word_->setText(strengthCaption(level).in(core::UiLanguage()));
}

} // namespace guard
