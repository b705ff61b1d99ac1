/*
 * Holds a second Firebird attachment to a database by running isql-fb on a script that connects,
 * or creates, then prints a marker and sleeps. The constructor returns once the marker line
 * arrives and throws otherwise. The destructor kills the whole process group that isql and its
 * shells belong to.
 */
#include "support/DatabaseHolder.h"

#include <QFile>
#include <QStandardPaths>
#include <csignal>
#include <stdexcept>

#include <unistd.h>

#include <climits>

#include "support/WaitFor.h"

namespace {

// Empty when isql-fb is not on the PATH.
QString Isql() {
    return QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
}

}  // namespace

QString DatabaseHolder::whyNone() {
    return Isql().isEmpty() ? QStringLiteral("isql-fb (Firebird utilities) is not installed")
                            : QString();
}

DatabaseHolder::DatabaseHolder(const QString& database, bool create) {
    QFile script(dir_.filePath(QStringLiteral("attach.sql")));
    if (!script.open(QIODevice::WriteOnly)) throw std::runtime_error("no script for isql-fb");
    // Attaching comes first, so "attached" is printed only after it succeeded. The sleep then
    // keeps the attachment for up to 60 s.
    script.write(
        (QStringLiteral("%1 '%2' user SYSDBA;\nshell echo attached;\nshell sleep 60;\n")
             .arg(create ? QStringLiteral("create database") : QStringLiteral("connect"), database))
            .toUtf8());
    script.close();
    // A process group of its own, so that isql's shell children end with it.
    process_.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::close_range(3, UINT_MAX, 0);
    });
    process_.start(Isql(), {QStringLiteral("-q"), QStringLiteral("-i"), script.fileName()});
    // Ends as soon as a full line is readable or isql has exited, waiting at most 20 s.
    const bool attached = WaitFor(
        [this] {
            process_.waitForReadyRead(50);
            return process_.canReadLine() || process_.state() == QProcess::NotRunning;
        },
        20000);
    // An attach error or an early exit leaves the first line without the marker.
    if (!attached || !process_.readLine().startsWith("attached"))
        throw std::runtime_error("isql-fb did not attach: " +
                                 process_.readAllStandardError().toStdString());
}

DatabaseHolder::~DatabaseHolder() {
    // The negative id addresses the group made by setpgid, which takes the shell's sleep with it.
    if (process_.processId() > 0) ::kill(-pid_t(process_.processId()), SIGKILL);
    process_.waitForFinished(5000);
}
