#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <optional>

#include "app/uSpeech.h"

class QTextToSpeech;

// The engine's locale that speaks the language (an ISO 639-1 code) among those it offers; none
// when it offers no voice of that language.
std::optional<QLocale> VoiceLocaleFor(const QString& code, const QList<QLocale>& available);

// The kiosk's voice through Qt TextToSpeech: speech-dispatcher with the offline espeak-ng voice
// where it is installed, else flite, else the engine the system offers.
//
// The engine is handed a text only when it is ready: one given a text while it still speaks, or
// straight after being stopped, can crash in its own thread. So the voice queues the texts,
// stops the engine when told to and waits for it to say it is ready before the next one.
class TVoice : public QObject, public ISpeechSink {
    Q_OBJECT
public:
    explicit TVoice(QObject* parent = nullptr);
    ~TVoice() override;

    // The engine in use; empty when none could start (the kiosk then stays silent).
    QString engine() const;

    // Later texts are spoken in the language; where no voice of it is installed, in English,
    // with a line in the log.
    void setLanguage(const QString& code);

    void speak(const QString& text) override;
    void stop() override;
    void pause() override;
    void resume() override;

private:
    void stateChanged(int state);
    void sayNext();

    QTextToSpeech* fSpeech = nullptr;
    QStringList fQueue;
    std::optional<QLocale> fLocale;  // to be set before the next text, while the engine is ready
    bool fBusy = false;              // a text was handed over and the engine is not ready again
    bool fStopPending = false;       // stopped before the engine began to speak it
};
