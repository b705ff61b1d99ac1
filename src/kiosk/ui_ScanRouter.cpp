#include "kiosk/ui_ScanRouter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include "kiosk/fra_bars.h"
#include "ui/ui_ScanPoint.h"

// The buffer and its button stay enabled and focusable but sit behind the top bar and the
// pages, where no one sees them.
TScanRouter::TScanRouter(QWidget* window, QWidget* host, UserOfCode userOfCode)
    : QObject(window), fWindow(window), fUserOfCode(std::move(userOfCode)) {
    ebScanBuffer = new QLineEdit(host);
    ebScanBuffer->setObjectName(QStringLiteral("ebScanBuffer"));
    ebScanBuffer->setGeometry(400, 40, 121, 21);
    ebScanBuffer->lower();
    MarkScanBuffer(*ebScanBuffer);

    cmEndScan = new QPushButton(QStringLiteral("X"), host);
    cmEndScan->setObjectName(QStringLiteral("cmEndScan"));
    cmEndScan->setGeometry(16, KioskBarHeight + 16, 75, 25);
    cmEndScan->setFocusPolicy(Qt::NoFocus);
    cmEndScan->setDefault(true);
    cmEndScan->lower();
    connect(cmEndScan, &QPushButton::clicked, this, &TScanRouter::endScan);
    MarkScanPoint(*cmEndScan);

    TKioskInput::join(TKioskInput::Stage::Scan, *this);
}

TScanRouter::~TScanRouter() {
    TKioskInput::leave(*this);
}

void TScanRouter::focus() {
    ebScanBuffer->setFocus(Qt::OtherFocusReason);
}

void TScanRouter::reset() {
    ebScanBuffer->lower();
    ebScanBuffer->clear();
    focus();
}

void TScanRouter::endScan() {
    const QString text = ebScanBuffer->text();
    const auto refocus = qScopeGuard([this] {
        ebScanBuffer->clear();
        focus();
    });
    if (text.isEmpty()) return;
    const int user = fUserOfCode(text);
    if (user == -2)
        emit engineerScanned();
    else if (user == 0)
        emit productScanned(text);
    else
        emit managerScanned();
}

// Enter in the buffer presses cmEndScan, as a default button would. While a dialog stands over
// the window, the window's keys are dropped.
bool TScanRouter::input(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != fWindow) return false;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->window() != fWindow)
        return true;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (target != ebScanBuffer) return TypedIntoScanBuffer(*ebScanBuffer, *target, key);
    if (!IsEnterKey(key)) return false;
    if (cmEndScan->isEnabled()) cmEndScan->click();
    return true;
}
