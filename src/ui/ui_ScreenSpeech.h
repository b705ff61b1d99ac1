#pragma once

#include <QObject>
#include <QPointer>

#include "ui/ui_KioskInput.h"

class QAbstractItemView;
class QWidget;

// Reads the screens aloud while speech is on, as a screen reader would read them through the
// widgets' accessible names: the key or list that takes the focus with its state, and every
// dialog and message box as it opens, its texts and then its buttons, and every page as it
// shows, by its accessible description. Switched on, speech says how to use it and the page
// shown. A stage of the kiosk's input while it lives.
class TScreenSpeech : public QObject, public TInputStage {
    Q_OBJECT
public:
    // How to use speech, said as it is switched on.
    static QString SpeechOnText();

    explicit TScreenSpeech(QObject* parent = nullptr);
    ~TScreenSpeech() override;

    bool input(QObject* watched, QEvent* event) override;

    // What a key or list is called, what it is and how it stands: "Find, button",
    // "Finish & Pay, button, unavailable".
    static QString describe(QWidget* widget);
    // What a dialog says: its texts in reading order, then "Buttons: Yes, No."
    static QString describeDialog(QWidget* dialog);

private:
    void speechSwitched(bool on);
    void focusChanged(QWidget* now);
    void followRows(QAbstractItemView* view);

    QPointer<QAbstractItemView> fFollowed;
};

// A dialog that tells of an error is spoken as one.
void MarkSpeechError(QWidget& dialog);
bool IsSpeechError(const QWidget& dialog);
// A page of a window, read by its accessible description as it shows.
void MarkSpokenPage(QWidget& page);
bool IsSpokenPage(const QWidget& widget);
