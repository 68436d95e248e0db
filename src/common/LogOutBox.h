#pragma once

#include <QWidget>

namespace common {

// The box that shows the log-out's progress; it deletes itself when closed.
class LogOutBox : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void setProgress(int percent) = 0;
};

} // namespace common
