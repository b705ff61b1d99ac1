/*
 * Implements the speaker over a replaceable sink, and the rule that turns two successive terminal
 * prompts into speech. While speech is off, every call except setSink and setEnabled is ignored,
 * and switching speech off also forgets the last text.
 */
#include "app/uSpeech.h"

#include <algorithm>

#include "app/uApplicationOwned.h"

TSpeaker& TSpeaker::instance() {
    return ApplicationOwned<TSpeaker>();
}

void TSpeaker::setSink(ISpeechSink* sink) {
    if (fSink && fSink != sink) fSink->stop();
    fSink = sink;
    fPaused = false;
}

void TSpeaker::setEnabled(bool on) {
    if (fEnabled == on) return;
    // interrupt runs before the flag drops, because it does nothing once speech is off.
    if (!on) interrupt();
    fEnabled = on;
    if (!on) fLast.clear();
}

QString TSpeaker::errorText(const QString& text) {
    return QStringLiteral("Error. ") + text;
}

void TSpeaker::say(const QString& text, TSpeechKind kind) {
    if (!fEnabled || text.trimmed().isEmpty()) return;
    // The stored text carries the error announcement, so repeat says it the same way.
    fLast = kind == TSpeechKind::Error ? errorText(text) : text;
    if (fSink) fSink->speak(fLast);
}

void TSpeaker::interrupt() {
    if (!fEnabled || !fSink) return;
    fSink->stop();
    fPaused = false;
}

void TSpeaker::repeat() {
    if (!fEnabled || fLast.isEmpty()) return;
    interrupt();
    if (fSink) fSink->speak(fLast);
}

void TSpeaker::togglePause() {
    if (!fEnabled || !fSink) return;
    fPaused = !fPaused;
    if (fPaused)
        fSink->pause();
    else
        fSink->resume();
}

namespace {

bool IsPinMask(QChar c) {
    return c == u'*' || c == QChar(0x2022) || c == QChar(0x25CF);
}

qsizetype MaskLength(const QString& text) {
    return std::count_if(text.begin(), text.end(), IsPinMask);
}

QString WithoutMask(QString text) {
    text.removeIf(IsPinMask);
    return text.simplified();
}

}  // namespace

QString SpokenTerminalStatus(const QString& before, const QString& now) {
    QStringList spoken;
    const QString words = WithoutMask(now);
    if (words != WithoutMask(before)) spoken << words;
    // Compares mask counts: "PIN: **" after "PIN: *" adds "Digit entered."; "PIN: *" after "PIN:
    // **" adds "Digit removed."; a mask cleared to nothing adds neither.
    const qsizetype grown = MaskLength(now) - MaskLength(before);
    if (grown > 0)
        spoken << QStringLiteral("Digit entered.");
    else if (grown < 0 && MaskLength(now) > 0)
        spoken << QStringLiteral("Digit removed.");
    return spoken.join(u' ');
}
