#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace guard {

// A bar and a word for how strong a password is ("Sangat lemah" ... "Sangat kuat"), as zxcvbn
// estimates it. Advice only: it decides nothing. Empty text shows an empty bar and no word.
class StrengthMeter : public QWidget {
    Q_OBJECT
public:
    explicit StrengthMeter(QWidget* parent = nullptr);

    // Follows what `box` holds from now on.
    void watch(QLineEdit* box);
    void showStrengthOf(const QString& password);

private:
    QProgressBar* bar_;
    QLabel* word_;
};

} // namespace guard
