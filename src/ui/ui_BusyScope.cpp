#include "ui/ui_BusyScope.h"

#include <QApplication>

#include "app/uEventWait.h"

namespace {

int gDepth = 0;

}  // namespace

TBusyScope::TBusyScope(QWidget* blockInput)
    : window_(blockInput),
      focus_(QApplication::focusWidget()),
      wasEnabled_(blockInput && blockInput->isEnabled()) {
    ++gDepth;
    if (window_) window_->setEnabled(false);
}

TBusyScope::~TBusyScope() {
    --gDepth;
    if (!window_) return;
    window_->setEnabled(wasEnabled_);
    // The main screen's scan buffer must have the keyboard again, or the next scan would go
    // nowhere.
    if (focus_ && focus_->isEnabled()) {
        focus_->activateWindow();
        focus_->setFocus();
    }
}

bool TBusyScope::active() {
    return gDepth > 0;
}

void TBusyScope::wait(int ms) {
    WaitOnEventLoop(ms);
}

void TBusyScope::keepAlive() {
    QCoreApplication::processEvents();
}
