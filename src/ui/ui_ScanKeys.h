#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <vector>

#include "ui/ui_KioskInput.h"

class QKeyEvent;
class QWidget;

// The scanner's keys in every window of the kiosk, for the windows no scan point of their own
// (TScanRouter) takes them for:
// - a code typed while a key holds the focus goes to the window's scan buffer, the focus
//   staying on the key;
// - in a dialog that hands scans on (MarkHandsOnScans: one that asks a person to type, such as
//   a quantity), a scanner's burst is a scan: characters arriving faster than a person types,
//   at least MinScanLength of them, ending in Enter. The dialog is rejected and the code is
//   scanned in the window below once no dialog stands over it. Characters that turn out to be
//   a person's typing reach the dialog as typed, BurstGapMs later.
class TScanKeys : public QObject, public TInputStage {
public:
    static constexpr int BurstGapMs = 40;
    static constexpr int MinScanLength = 4;

    TScanKeys();

    bool input(QObject* watched, QEvent* event) override;

private:
    struct THeldKey {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };

    bool burstKey(QWidget& target, const QKeyEvent& key);
    void replay();
    void handOn(QWidget& dialog);
    void deliver();

    std::vector<THeldKey> fHeld;
    QPointer<QWidget> fHeldFor;
    bool fReplaying = false;
    QTimer fGap;
    QString fPending;  // a scan handed on, waiting for the window below
    QPointer<QWidget> fPendingFor;
    QTimer fDelivery;
};
