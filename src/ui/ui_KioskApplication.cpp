/*
 * Guards every event delivery against escaping exceptions. notify runs QApplication::notify inside
 * deliverGuarded, which catches anything thrown and passes it to reportException. exceptionMessage
 * turns the exception into text, and reportError logs it before handing it to the presenter in
 * PresenterSlot, or to a standard critical box when none is set.
 */
#include "ui/ui_KioskApplication.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <stdexcept>

#include "app/uLog.h"

namespace {

void ShowStandardErrorBox(const QString& message) {
    QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), message);
}

TKioskApplication::ErrorPresenter& PresenterSlot() {
    // Function-local static, empty until setErrorPresenter fills it; an empty std::function tests
    // false in reportError, which then falls back to the standard box.
    static TKioskApplication::ErrorPresenter presenter;
    return presenter;
}

}  // namespace

TKioskApplication::TKioskApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TKioskApplication::notify(QObject* receiver, QEvent* event) {
    return deliverGuarded([&] { return QApplication::notify(receiver, event); });
}

bool TKioskApplication::deliverGuarded(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (...) {
        reportException(std::current_exception());
        // The failed delivery counts as unhandled, and the event loop carries on.
        return false;
    }
}

QString TKioskApplication::exceptionMessage(std::exception_ptr error) {
    try {
        // Rethrowing recovers the error's type: a std::exception gives its what() text, read as
        // UTF-8, and anything else gives a fixed text.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void TKioskApplication::reportException(std::exception_ptr error) {
    // A null exception_ptr reports nothing.
    if (error) reportError(exceptionMessage(error));
}

void TKioskApplication::reportError(const QString& message) {
    // On an unattended kiosk the box is closed by whoever comes next: the log keeps the error.
    WriteLog(QStringLiteral("Error shown: ") + message, 0);
    try {
        if (const auto& presenter = PresenterSlot())
            presenter(message);
        else
            ShowStandardErrorBox(message);
    } catch (...) {
        // Nothing is left to show the error with; keep it where someone can find it.
        qCritical("Unreported error: %s", qUtf8Printable(message));
    }
}

void TKioskApplication::setErrorPresenter(ErrorPresenter presenter) {
    PresenterSlot() = std::move(presenter);
}
