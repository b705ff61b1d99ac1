/*
 * Holds the two accessible modes and signals only real changes; the speech mode also switches the
 * speaker on or off.
 */
#include "ui/ui_AccessModes.h"

#include "app/uApplicationOwned.h"
#include "app/uSpeech.h"

TAccessModes& TAccessModes::instance() {
    return ApplicationOwned<TAccessModes>();
}

void TAccessModes::setSpeech(bool on) {
    if (fSpeech == on) return;
    fSpeech = on;
    // The speaker is switched before any listener hears of the change.
    TSpeaker::instance().setEnabled(on);
    emit speechChanged(on);
}

void TAccessModes::setLargeText(bool on) {
    if (fLargeText == on) return;
    fLargeText = on;
    emit largeTextChanged(on);
}

void TAccessModes::endOfSale() {
    setSpeech(false);
    setLargeText(false);
}
