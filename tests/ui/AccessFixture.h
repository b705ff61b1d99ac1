#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "app/uSpeech.h"
#include "ui/ui_AccessModes.h"
#include "ui/ui_KeypadNavigation.h"
#include "ui/ui_ScanPoint.h"
#include "ui/ui_ScreenSpeech.h"

// A window of keys as the kiosk's screens build them, with the kiosk's keyboard and screen
// reading installed as the program installs them, its speech going into a recorder. Whatever a
// test switches on ends with it, as the modes end with a sale.
class AccessFixture : public ::testing::Test {
protected:
    AccessFixture() {
        TSpeaker::instance().setSink(&spoken);
        window.resize(600, 400);
    }
    ~AccessFixture() override {
        TAccessModes::instance().endOfSale();
        TSpeaker::instance().setSink(nullptr);
    }

    // A key of the window (or of parent) at a place, taking the focus from the keyboard only.
    QPushButton* addKey(const QString& name, const QRect& at, QWidget* parent = nullptr) {
        auto* key = new QPushButton(name, parent ? parent : &window);
        key->setObjectName(name);
        key->setGeometry(at);
        MakeKeypadKey(key);
        return key;
    }
    // The window's scan point: a buffer the scanner types into, Enter ending the scan.
    QLineEdit* addScanBuffer(QWidget* parent = nullptr) {
        auto* buffer = new QLineEdit(parent ? parent : &window);
        buffer->setGeometry(0, 0, 10, 10);
        buffer->lower();
        MarkScanBuffer(*buffer);
        QObject::connect(buffer, &QLineEdit::returnPressed, buffer, [this, buffer] {
            scans << buffer->text();
            buffer->clear();
        });
        return buffer;
    }
    void show(QWidget& shown) {
        shown.show();
        QApplication::setActiveWindow(&shown);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
    }

    // The widget the window system gives a key to: the focus of the modal dialog on top, else
    // of the window.
    QWidget* keyTarget() {
        QWidget* top = QApplication::activeModalWidget();
        if (!top) top = &window;
        return top->focusWidget() ? top->focusWidget() : top;
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(keyTarget(), Qt::Key(key), modifiers);
    }
    // Characters as a scanner types them, and Enter.
    void typeCode(const QString& code) {
        for (const QChar ch : code) QTest::keyClick(keyTarget(), ch.toLatin1());
        press(Qt::Key_Return);
    }
    QString focused() { return keyTarget()->objectName(); }
    QStringList said() const { return spoken.texts(); }

    TSpeechRecorder spoken;
    QWidget window;
    QStringList scans;  // what the scan buffer was given, scan by scan
    // The kiosk's keyboard and its reading of the screens, as the program installs them.
    TKeypadNavigator keyboard;
    TScreenSpeech reading;
};
