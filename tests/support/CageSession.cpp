/*
 * Runs the kiosk program under the cage Wayland compositor as an unprivileged user, drawing into
 * an X window on a virtual display. whyNot and whyNotRunning give a test the reason this machine
 * cannot do it, or nothing when it can. prepare makes the runtime folder, hands the kiosk's folder
 * to the user and shapes the kiosk's environment. Session copies the deployed session scripts into
 * the folder and prepares it; start, grab and stop then drive that script and a screen capture
 * through runuser, all with the kiosk's environment.
 */
#include "support/CageSession.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <stdexcept>

#include <pwd.h>
#include <unistd.h>

#include "support/KioskProcess.h"
#include "support/VirtualDisplay.h"
#include "support/WaitFor.h"

namespace cage {

QString user() {
    return QStringLiteral("nobody");
}

// Returns the first failing reason in this order: root, the user, the display tools, cage and
// runuser, the caller's tools, Qt's Wayland plugin. An empty string means every check passed.
QString whyNot(std::initializer_list<const char*> tools) {
    if (::geteuid() != 0) return QStringLiteral("starting the kiosk as another user needs root");
    if (::getpwnam(user().toLocal8Bit().constData()) == nullptr)
        return QStringLiteral("there is no user %1").arg(user());
    if (const QString reason = VirtualDisplay::whyNone(); !reason.isEmpty()) return reason;
    auto missing = [](const char* tool) {
        return QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty();
    };
    for (const char* tool : {"cage", "runuser"})
        if (missing(tool)) return QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
    for (const char* tool : tools)
        if (missing(tool)) return QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                       QStringLiteral("/platforms/libqwayland-generic.so")))
        return QStringLiteral("Qt's Wayland platform (qt6-wayland) is not installed");
    return {};
}

QString prepare(KioskProcess& kiosk, const KioskFolder& folder, const VirtualDisplay& display) {
    // The folder path is joined directly to "run", so the code relies on path() ending in a
    // separator.
    const QString runtime = folder.path() + QStringLiteral("run");
    if (!QDir().mkpath(runtime)) throw std::runtime_error("no runtime folder");
    // Owner-only access, as the XDG rules for a runtime directory require.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Called after the runtime folder and any files copied before it exist, so they pass to the
    // user as well.
    folder.giveTo(user());
    QProcessEnvironment& environment = kiosk.environment();
    for (const char* name : {"FIREBIRD_LOCK", "FIREBIRD_TMP", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // cage draws into an X window on the virtual display, rendering in software.
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("x11"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    // Under a compositor Qt loads graphics libraries and unloads them before the program ends;
    // the leak checker can name what they keep only as an unknown module, so a sanitizer build
    // checks no leaks in this one process (cage returns the kiosk's status, which a leak report
    // would change).
    environment.insert(
        QStringLiteral("ASAN_OPTIONS"),
        environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    return runtime;
}

namespace {

// Starts a command as the user in the kiosk's environment, its output and errors together.
void StartAs(QProcess& process, KioskProcess& kiosk, const QStringList& command) {
    process.setProcessEnvironment(kiosk.environment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("runuser"),
                  QStringList{QStringLiteral("-u"), user(), QStringLiteral("--")} + command);
}

}  // namespace

// Waits up to 30 s and returns the merged output without checking the exit status.
QString runAs(KioskProcess& kiosk, const QStringList& command) {
    QProcess process;
    StartAs(process, kiosk, command);
    process.waitForFinished(30000);
    return QString::fromLocal8Bit(process.readAll());
}

QString whyNotRunning(KioskProcess& kiosk) {
    QProcess cage;
    // Running true inside cage shows whether the compositor can start and end here; only a normal
    // exit with status 0 passes.
    StartAs(cage, kiosk, {QStringLiteral("cage"), QStringLiteral("--"), QStringLiteral("true")});
    // A run that hangs is killed, so no compositor outlives the check.
    if (!cage.waitForFinished(30000)) {
        cage.kill();
        cage.waitForFinished();
        return QStringLiteral("cage did not run a program to its end in 30 s");
    }
    if (cage.exitStatus() == QProcess::NormalExit && cage.exitCode() == 0) return {};
    return QStringLiteral("cage cannot run on this machine: ") +
           QString::fromLocal8Bit(cage.readAll());
}

Session::Session(KioskProcess& kiosk, KioskFolder& folder, const VirtualDisplay& display)
    : kiosk_(kiosk), script_(folder.path() + QStringLiteral("kpselfserv-session")) {
    for (const char* name : {"kpselfserv-session", "ini-value", "remote-view"}) {
        const QString file = QString::fromLatin1(name);
        // The session script and its two helpers come from the deploy folder. These copies come
        // before prepare, so its giveTo covers them.
        if (!QFile::copy(QStringLiteral(KIOSK_SOURCE_DIR "/deploy/") + file, folder.path() + file))
            throw std::runtime_error("cannot copy " + file.toStdString());
    }
    runtime_ = prepare(kiosk, folder, display);
    // Both values go into the kiosk's environment, which start passes on to the session script.
    kiosk.environment().insert(QStringLiteral("RUNTIME_DIRECTORY"), runtime_);
    kiosk.environment().insert(QStringLiteral("KIOSK_PROGRAM"), folder.program());
}

QString Session::whyNotRunning() {
    return cage::whyNotRunning(kiosk_);
}

QString Session::start() {
    kiosk_.start({QStringLiteral("runuser"), QStringLiteral("-u"), user(), QStringLiteral("--"),
                  script_, QStringLiteral("start")});
    // The kiosk counts as ready only once "READY=1" appears in its output within 60 s. Otherwise
    // its output so far becomes the reason.
    if (kiosk_.waitFor("READY=1", 60000)) return {};
    return QStringLiteral("the kiosk did not get ready under cage: ") + kiosk_.output();
}

QImage Session::grab() {
    // Set only for the grim calls, so grim connects to the compositor through the runtime folder,
    // and removed afterwards so later commands do not inherit it.
    kiosk_.environment().insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    const QString shot = runtime_ + QStringLiteral("/screen.png");
    QImage screen;
    // The window is shown before the compositor has drawn its first frame.
    WaitFor(
        [&] {
            runAs(kiosk_, {QStringLiteral("grim"), shot});
            screen = QImage(shot);
            // A non-black pixel at (10, 10) is taken as the first drawn frame. The shot is retried
            // every 200 ms for up to 10 s, and on a timeout the last image, which may be null, is
            // returned.
            return !screen.isNull() && screen.pixelColor(10, 10) != QColor(Qt::black);
        },
        10000, 200);
    kiosk_.environment().remove(QStringLiteral("WAYLAND_DISPLAY"));
    return screen;
}

void Session::stop() {
    // The session script's stop runs as the user, in the same environment as start.
    runAs(kiosk_, {script_, QStringLiteral("stop")});
}

}  // namespace cage
