#pragma once
// Watches every list, grid and password box a test shows, in whatever window of the program:
// each must copy through the clipboard guard (common/CopyGuard), since Qt's own copy key would
// put a secret it shows on the clipboard in clear. The environment reports what it saw
// unguarded when it ends.

#include <QObject>
#include <QStringList>

namespace testsupport {

class CopyWatch : public QObject {
public:
    CopyWatch();
    ~CopyWatch() override;
    // "<window's class>/<window's name> <view or box's class> <its name>" for each one seen
    // unguarded, once each.
    const QStringList& unguarded() const { return unguarded_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList unguarded_;
};

} // namespace testsupport
