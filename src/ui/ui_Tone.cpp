/*
 * Sounds the call tone through a replaceable player function, or else synthesizes two mono 16-bit
 * sine beeps at 22050 Hz. These are streamed to the default audio output by a playback object that
 * deletes itself. A player set with SetTonePlayer takes precedence over the speaker.
 */
#include "ui/ui_Tone.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QtMath>

namespace {

constexpr int SampleRate = 22050;
constexpr double Pitch = 880.0;
constexpr int BeepMs = 180;
constexpr int GapMs = 120;

std::function<void()>& TonePlayer() {
    static std::function<void()> player;
    return player;
}

// Two beeps of a sine at Pitch, softened at their ends so they do not click.
QByteArray CallToneSamples() {
    // 22050 * 180 / 1000 gives 3969 samples per beep; the gap is 2646.
    const int beep = SampleRate * BeepMs / 1000;
    const int gap = SampleRate * GapMs / 1000;
    QByteArray data;
    data.reserve((2 * beep + gap) * int(sizeof(qint16)));
    const auto append = [&data](qint16 sample) {
        data.append(reinterpret_cast<const char*>(&sample), sizeof sample);
    };
    for (int part = 0; part < 2; ++part) {
        for (int i = 0; i < beep; ++i) {
            // The fade spans 200 samples at each end; at i = 100 the envelope is 0.5.
            const double envelope = std::min({1.0, i / 200.0, (beep - i) / 200.0});
            // A peak of 12000 stays well inside the qint16 range.
            append(qint16(12000 * envelope * qSin(2 * M_PI * Pitch * i / SampleRate)));
        }
        if (part == 0)
            for (int i = 0; i < gap; ++i) append(0);
    }
    return data;
}

// Plays the samples and frees itself when the output has had them all or cannot play.
class TTonePlayback : public QObject {
public:
    // fSamples is declared first, so it is filled before fBuffer is pointed at it.
    TTonePlayback() : fSamples(CallToneSamples()) {
        QAudioFormat format;
        format.setSampleRate(SampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        fSink = new QAudioSink(QMediaDevices::defaultAudioOutput(), format, this);
        fBuffer.setBuffer(&fSamples);
        fBuffer.open(QIODevice::ReadOnly);
        connect(fSink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            // deleteLater also frees the sink, which is a child, and the buffer, which is a
            // member.
            if (state == QAudio::IdleState || state == QAudio::StoppedState) deleteLater();
        });
        fSink->start(&fBuffer);
        // A start that fails at once frees the object too.
        if (fSink->error() != QAudio::NoError) deleteLater();
    }

private:
    QByteArray fSamples;
    QBuffer fBuffer;
    QAudioSink* fSink = nullptr;
};

}  // namespace

void SoundCallTone() {
    if (TonePlayer()) {
        TonePlayer()();
        return;
    }
    // With no outputs at all, no playback object is made.
    if (QMediaDevices::audioOutputs().isEmpty()) return;
    new TTonePlayback;
}

void SetTonePlayer(std::function<void()> player) {
    TonePlayer() = std::move(player);
}
