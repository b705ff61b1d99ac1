#include "ui/ui_Voice.h"

#include <QStringList>
#include <QTextToSpeech>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/uLog.h"

namespace {

// speech-dispatcher speaks in a process of its own (espeak-ng's voice); Qt's in-process flite
// engine stops with "Audio streaming error" inside the kiosk and stays the fallback only.
const QStringList PreferredEngines{QStringLiteral("speechd"), QStringLiteral("flite")};
// How long the end of the kiosk waits for the engine to fall silent.
constexpr int SilenceAtExitMs = 2000;
// Beyond falling silent, how long the end waits for the engine's thread before leaving it.
constexpr int ThreadEndMarginMs = 1000;

// Keeps the thread of a voice whose engine is held up in the speech daemon until the process
// ends: it cannot be ended from outside, and destroying it while it runs would end the process.
// The list itself is never freed, so that what it holds stays reachable to the very end.
void KeepUntilExit(std::unique_ptr<QThread> thread) {
    static auto* const heldUp = new std::vector<std::unique_ptr<QThread>>;
    heldUp->push_back(std::move(thread));
}

QTextToSpeech* StartEngine(QObject* parent) {
    const QStringList engines = QTextToSpeech::availableEngines();
    const auto preferred = std::find_if(PreferredEngines.begin(), PreferredEngines.end(),
                                        [&](const QString& e) { return engines.contains(e); });
    auto* speech = preferred != PreferredEngines.end() ? new QTextToSpeech(*preferred, parent)
                                                       : new QTextToSpeech(parent);
    if (speech->state() == QTextToSpeech::Error)
        WriteLog(QStringLiteral("No voice: the speech engine did not start (%1)")
                     .arg(speech->errorString()),
                 0);
    else
        WriteLog(QStringLiteral("Voice: ") + speech->engine(), 1);
    return speech;
}

}  // namespace

// The engine's side of the voice, in the voice's thread.
//
// The engine is handed a text only when it is ready: one given a text while it still speaks, or
// straight after being stopped, can crash in its own thread. So the texts wait in a queue, the
// engine is stopped when told to, and the next text goes once it says it is ready.
class TVoiceEngine : public QObject {
public:
    // Runs first in the thread: the engine's start may wait on the speech daemon.
    void start() {
        fSpeech = StartEngine(this);
        connect(fSpeech, &QTextToSpeech::stateChanged, this,
                [this](QTextToSpeech::State state) { stateChanged(state); });
        sayNext();
    }

    void setLanguage(const QString& code) {
        const QList<QLocale> available = fSpeech->availableLocales();
        std::optional<QLocale> locale = VoiceLocaleFor(code, available);
        if (!locale) {
            WriteLog(QStringLiteral("No voice speaks %1: the kiosk speaks English").arg(code), 0);
            locale = VoiceLocaleFor(QStringLiteral("en"), available);
        }
        if (!locale) return;
        fLocale = locale;
        sayNext();
    }

    void speak(const QString& text) {
        fQueue.append(text);
        sayNext();
    }

    void stop() {
        fQueue.clear();
        const QTextToSpeech::State state = fSpeech->state();
        if (state == QTextToSpeech::Speaking || state == QTextToSpeech::Paused)
            fSpeech->stop();
        else if (fBusy)
            fStopPending = true;
    }

    void pause() {
        if (fSpeech->state() == QTextToSpeech::Speaking) fSpeech->pause();
    }

    void resume() {
        if (fSpeech->state() == QTextToSpeech::Paused) fSpeech->resume();
    }

    // Silences the engine and ends the thread; an engine destroyed in the middle of a text can
    // crash in its own thread, so the end waits for it to fall silent, a while at most.
    void finish() {
        fFinishing = true;
        stop();
        if (!fBusy) return thread()->quit();
        QTimer::singleShot(SilenceAtExitMs, this, [this] { thread()->quit(); });
    }

private:
    void stateChanged(QTextToSpeech::State state) {
        switch (state) {
            case QTextToSpeech::Speaking:
                if (std::exchange(fStopPending, false)) fSpeech->stop();
                break;
            case QTextToSpeech::Ready:
            case QTextToSpeech::Error:
                fBusy = false;
                fStopPending = false;
                if (fFinishing) return thread()->quit();
                sayNext();
                break;
            default:
                break;
        }
    }

    void sayNext() {
        if (fBusy || fSpeech->state() != QTextToSpeech::Ready) return;
        if (fLocale && fSpeech->locale() != *fLocale) fSpeech->setLocale(*fLocale);
        fLocale.reset();
        if (fQueue.isEmpty()) return;
        fBusy = true;
        fSpeech->say(fQueue.takeFirst());
    }

    QTextToSpeech* fSpeech = nullptr;  // from start(), the first call the thread runs
    QStringList fQueue;
    std::optional<QLocale> fLocale;  // to be set before the next text, while the engine is ready
    bool fBusy = false;              // a text was handed over and the engine is not ready again
    bool fStopPending = false;       // stopped before the engine began to speak it
    bool fFinishing = false;
};

std::optional<QLocale> VoiceLocaleFor(const QString& code, const QList<QLocale>& available) {
    const QLocale::Language language = QLocale(code).language();
    // The language's own country first (de_DE before de_AT), then any.
    const QLocale own(language);
    for (const QLocale& locale : available)
        if (locale.language() == language && locale.territory() == own.territory()) return locale;
    for (const QLocale& locale : available)
        if (locale.language() == language) return locale;
    return std::nullopt;
}

TVoice::TVoice(QObject* parent)
    : QObject(parent), fThread(std::make_unique<QThread>()), fEngine(new TVoiceEngine) {
    fThread->setObjectName(QStringLiteral("voice"));
    fEngine->moveToThread(fThread.get());
    connect(fThread.get(), &QThread::finished, fEngine, &QObject::deleteLater);
    fThread->start();
    post([](TVoiceEngine& engine) { engine.start(); });
}

TVoice::~TVoice() {
    post([](TVoiceEngine& engine) { engine.finish(); });
    if (fThread->wait(SilenceAtExitMs + ThreadEndMarginMs)) return;
    // The engine is held up in the speech daemon: rather than holding up the kiosk's end, its
    // thread is left to end with the process.
    WriteLog(QStringLiteral("The voice did not fall silent: the speech daemon does not answer"), 0);
    KeepUntilExit(std::move(fThread));
}

template <typename Call>
void TVoice::post(Call call) {
    TVoiceEngine* engine = fEngine;
    QMetaObject::invokeMethod(
        engine, [engine, call] { call(*engine); }, Qt::QueuedConnection);
}

void TVoice::setLanguage(const QString& code) {
    post([code](TVoiceEngine& engine) { engine.setLanguage(code); });
}

void TVoice::speak(const QString& text) {
    post([text](TVoiceEngine& engine) { engine.speak(text); });
}

void TVoice::stop() {
    post([](TVoiceEngine& engine) { engine.stop(); });
}

void TVoice::pause() {
    post([](TVoiceEngine& engine) { engine.pause(); });
}

void TVoice::resume() {
    post([](TVoiceEngine& engine) { engine.resume(); });
}
