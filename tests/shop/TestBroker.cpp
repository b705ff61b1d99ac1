/*
 * Runs a private mosquitto broker for the shop tests, on a loopback port chosen once in the
 * constructor. The constructor writes a config into the temporary folder that points at a password
 * file, a copy of the deployed access list, and persistence and a log in the same folder. addUser
 * fills the password file and so belongs before start. start launches the broker and polls the
 * port until it accepts connections. stop ends it, and the destructor calls stop. Because the port
 * and folder stay the same, start can run again after stop, and the broker reopens its persistence
 * files.
 */
#include "TestBroker.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// Listening on port 0 lets the system pick a free port. The port is released when the server goes
// out of scope on return, so mosquitto can bind it next.
int FreePort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("no free port");
    return server.serverPort();
}

// True only when a TCP connection to the port completes within 200 ms; the socket closes on
// return.
bool Listening(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(200);
}

// Runs a tool to its end and throws with its standard error when it runs past 10 s or exits
// non-zero.
void Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        throw std::runtime_error(
            (program + " failed: " + process.readAllStandardError()).toStdString());
}

}  // namespace

TTestBroker::TTestBroker() : fPort(FreePort()) {
    // The broker gets the shop's deployed access list, so the tests exercise the real topic rules.
    QFile::copy(QStringLiteral(KIOSK_SOURCE_DIR "/deploy/mosquitto/kpshop.acl"),
                fDir.filePath(QStringLiteral("acl")));
    QFile config(fDir.filePath(QStringLiteral("mosquitto.conf")));
    config.open(QIODevice::WriteOnly);
    // %4, the folder path, fills both the persistence and the log lines. The three-string arg
    // fills %2, %3 and %4 at once. The password file named here is only created by addUser.
    QString text = QStringLiteral(
                       "listener %1 127.0.0.1\n"
                       "allow_anonymous false\n"
                       "password_file %2\n"
                       "acl_file %3\n"
                       "persistence true\n"
                       "persistence_location %4/\n"
                       "log_dest file %4/mosquitto.log\n")
                       .arg(fPort)
                       .arg(fDir.filePath(QStringLiteral("passwd")),
                            fDir.filePath(QStringLiteral("acl")), fDir.path());
    // As root the broker would drop to its own user, who cannot read the test's folder.
    if (::getuid() == 0) text += QStringLiteral("user root\n");
    config.write(text.toUtf8());
}

TTestBroker::~TTestBroker() {
    stop();
}

void TTestBroker::addUser(const QString& user, const QString& password) {
    QStringList arguments{QStringLiteral("-b")};
    // With -c mosquitto_passwd creates the file anew. It is given only for the first user, so
    // later users are appended instead of replacing the earlier ones. -b takes the password from
    // the command line.
    if (!fHasUsers) arguments.prepend(QStringLiteral("-c"));
    Run(QStringLiteral("mosquitto_passwd"),
        arguments << fDir.filePath(QStringLiteral("passwd")) << user << password);
    // Set only after Run succeeds, so a failed first call still creates the file on the next try.
    fHasUsers = true;
}

void TTestBroker::start() {
    // A test that crashes takes its broker with it.
    fProcess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    fProcess.start(QStringLiteral("mosquitto"),
                   {QStringLiteral("-c"), fDir.filePath(QStringLiteral("mosquitto.conf"))});
    if (!fProcess.waitForStarted(5000)) throw std::runtime_error("mosquitto did not start");
    const QDeadlineTimer deadline(10000);
    // Polls every 20 ms for up to 10 s. It gives up early when the process has exited, for example
    // on a config it refused.
    while (!Listening(fPort)) {
        if (deadline.hasExpired() || fProcess.state() == QProcess::NotRunning)
            throw std::runtime_error("mosquitto does not listen on its port");
        QThread::msleep(20);
    }
}

void TTestBroker::stop() {
    // Returns at once when no broker runs, so the destructor after an explicit stop does nothing.
    if (fProcess.state() == QProcess::NotRunning) return;
    // SIGTERM first lets the broker shut down itself; kill follows only after 5 s.
    fProcess.terminate();
    if (!fProcess.waitForFinished(5000)) {
        fProcess.kill();
        fProcess.waitForFinished(5000);
    }
}

// The settings use the fixed loopback host and this broker's port, and the user doubles as the
// kiosk name.
TShopSettings TTestBroker::settingsFor(const QString& user, const QString& password,
                                       const QString& site) const {
    TShopSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = fPort;
    settings.name = user;
    settings.user = user;
    settings.password = password;
    settings.site = site;
    return settings;
}
