#include "ui/ui_Voice.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstring>
#include <stdexcept>

namespace {

// A speech daemon that is there and never answers: its socket takes connections into its
// backlog and nobody reads them. The voice is pointed at it for the fixture's life.
class SilentSpeechDaemon {
public:
    SilentSpeechDaemon() {
        if (!fFolder.isValid()) throw std::runtime_error("No temporary folder");
        const QByteArray path = fFolder.filePath(QStringLiteral("speechd.sock")).toLocal8Bit();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        fSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fSocket < 0) throw std::runtime_error("The silent daemon's socket did not open");
        if (::bind(fSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fSocket, 8) != 0) {
            ::close(fSocket);
            throw std::runtime_error("The silent daemon's socket did not listen");
        }
        fOldAddress = qgetenv("SPEECHD_ADDRESS");
        qputenv("SPEECHD_ADDRESS", "unix_socket:" + path);
    }
    ~SilentSpeechDaemon() {
        if (fOldAddress.isEmpty())
            qunsetenv("SPEECHD_ADDRESS");
        else
            qputenv("SPEECHD_ADDRESS", fOldAddress);
        ::close(fSocket);
    }
    SilentSpeechDaemon(const SilentSpeechDaemon&) = delete;
    SilentSpeechDaemon& operator=(const SilentSpeechDaemon&) = delete;

private:
    QTemporaryDir fFolder;
    int fSocket = -1;
    QByteArray fOldAddress;
};

// The screen hands the voice its texts and goes on: a daemon that never answers holds up
// neither a spoken line nor the kiosk's end.
TEST(Voice, ASpeechDaemonThatNeverAnswersHoldsUpNeitherTheScreenNorTheEnd) {
    const SilentSpeechDaemon daemon;
    QElapsedTimer clock;
    clock.start();
    {
        TVoice voice;
        voice.setLanguage(QStringLiteral("de"));
        voice.speak(QStringLiteral("Guten Tag"));
        voice.stop();
        voice.speak(QStringLiteral("Zwischensumme"));
        EXPECT_LT(clock.elapsed(), 2000) << "the calls waited on the daemon";
    }
    EXPECT_LT(clock.elapsed(), 10000) << "the end waited on the daemon";
}

}  // namespace
