#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <stdexcept>

// Where the one object of T lives while the application object does.
template <class T>
QPointer<T>& ApplicationOwnedSlot() {
    static QPointer<T> object;
    return object;
}

// The one object of T for as long as the application object lives: made on first use as the
// application object's child, so it is freed with it, and made afresh for a later application
// object. T's constructor takes the parent; a T that hides it names this function its friend.
template <class T>
T& ApplicationOwned() {
    QPointer<T>& object = ApplicationOwnedSlot<T>();
    if (!object) {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            throw std::logic_error("The kiosk's shared objects need the application object");
        object = new T(application);
    }
    return *object;
}

// The object of T if one was made and is not yet freed; nullptr otherwise (never makes one,
// so it is safe while the application object is being freed).
template <class T>
T* ApplicationOwnedIfAny() {
    return ApplicationOwnedSlot<T>().data();
}
