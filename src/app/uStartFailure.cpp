#include "app/uStartFailure.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "app/uLog.h"
#include "app/uServiceNotify.h"
#include "db/fbError.h"

void TStartFailure::report(const QString& reason) noexcept {
    if (reported() || reason.isEmpty()) return;
    try {
        reason_ = reason;
        WriteLog(reason, 0);
        std::fprintf(stderr, "KPSelfServ: %s\n", qUtf8Printable(reason));
        std::fflush(stderr);
        NotifyServiceManager("STATUS=" + reason.toUtf8());
    } catch (...) {
        // The exit status still tells the service manager that the start failed.
    }
}

QString StartFailureReason(const QString& what, const std::exception& error) {
    QString message = QString::fromUtf8(error.what()).simplified();
    const auto* engineError = dynamic_cast<const fb::Error*>(&error);
    // Without its engine plugin the client library can reach no database file at all.
    if (engineError && engineError->isEngineUnavailable())
        return QStringLiteral(
                   "Cannot start: the Firebird database engine is not available (is "
                   "firebird3.0-server-core installed?): %1")
            .arg(message);
    return QStringLiteral("Cannot start: %1: %2").arg(what, message);
}

namespace {

bool HasCode(const fb::Error& error, std::initializer_list<intptr_t> codes) {
    return std::any_of(codes.begin(), codes.end(), [&error](intptr_t code) {
        return std::find(error.codes().begin(), error.codes().end(), code) != error.codes().end();
    });
}

}  // namespace

QString DatabaseOpenMessage(const std::exception& error) {
    const auto* engineError = dynamic_cast<const fb::Error*>(&error);
    if (engineError && engineError->isEngineUnavailable())
        return QStringLiteral(
            "The kiosk cannot start: its database engine is missing.\n\n"
            "Please ask an engineer to install the kiosk again.");
    // The file or its folder may not be written by the kiosk's user (or is on a read-only disk).
    if (engineError && HasCode(*engineError, {isc_no_priv, isc_read_only_database}))
        return QStringLiteral(
            "The kiosk cannot start: it may not write to its database.\n\n"
            "Please ask an engineer to let the kiosk's user write to the data folder, then "
            "start the kiosk again.");
    // Another program holds the file: a second kiosk started on the same folder, or a tool.
    if (engineError && HasCode(*engineError, {isc_already_opened, isc_lock_conflict}))
        return QStringLiteral(
            "The kiosk cannot start: its database is in use by another program, perhaps a "
            "second kiosk on the same folder.\n\n"
            "Please close the other program, then start the kiosk again.");
    return QStringLiteral(
        "The kiosk cannot start: its database cannot be opened.\n\n"
        "Please ask an engineer; the kiosk's log says why.");
}
