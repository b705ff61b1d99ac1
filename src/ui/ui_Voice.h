#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "app/uSpeech.h"

class QThread;
class TVoiceEngine;

// The engine's locale that speaks the language (an ISO 639-1 code) among those it offers; none
// when it offers no voice of that language.
std::optional<QLocale> VoiceLocaleFor(const QString& code, const QList<QLocale>& available);

// The kiosk's voice through Qt TextToSpeech: speech-dispatcher with the offline espeak-ng voice
// where it is installed, else flite, else the engine the system offers.
//
// The engine runs in a thread of its own: handing it a text is a round trip to the speech
// daemon, which would otherwise hold up the screen on every spoken line, and a daemon that does
// not answer would freeze the kiosk. Calls reach the engine in the order they were made.
class TVoice : public QObject, public ISpeechSink {
    Q_OBJECT
public:
    explicit TVoice(QObject* parent = nullptr);
    ~TVoice() override;
    TVoice(const TVoice&) = delete;
    TVoice& operator=(const TVoice&) = delete;

    // Later texts are spoken in the language; where no voice of it is installed, in English,
    // with a line in the log.
    void setLanguage(const QString& code);

    void speak(const QString& text) override;
    void stop() override;
    void pause() override;
    void resume() override;

private:
    template <typename Call>
    void post(Call call);

    std::unique_ptr<QThread> fThread;
    TVoiceEngine* fEngine;  // lives in fThread, deleted there when it finishes
};
