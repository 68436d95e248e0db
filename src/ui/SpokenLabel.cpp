#include "ui/SpokenLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace ui {
namespace {
const char kCaptionProperty[] = "ktnSpokenCaption";

class SpokenLabel : public QAccessibleWidget {
public:
    explicit SpokenLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const auto* label = static_cast<const QLabel*>(widget());
        const QString caption = label->property(kCaptionProperty).toString();
        const QString shown = label->text();
        return caption.isEmpty() || shown.isEmpty() ? shown : caption + QStringLiteral(": ") + shown;
    }
};

QAccessibleInterface* spokenLabelFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QLabel") && object && object->property(kCaptionProperty).isValid())
        return new SpokenLabel(static_cast<QLabel*>(object));
    return nullptr;
}
} // namespace

void nameFollowsText(QLabel* label, const QString& caption, const QString& description)
{
    if (!label)
        return;
    static const bool installed = [] {
        QAccessible::installFactory(&spokenLabelFactory);
        return true;
    }();
    (void)installed;
    label->setProperty(kCaptionProperty, caption);
    // An empty name is what makes Qt tell screen readers of each new text.
    if (!label->accessibleName().isEmpty())
        label->setAccessibleName(QString());
    label->setAccessibleDescription(description);
    // Qt keeps the interface it made at the label's first change (a text set earlier): made
    // again, it is this one.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label);
        made && !dynamic_cast<SpokenLabel*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace ui
