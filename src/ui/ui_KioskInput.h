#pragma once

#include <QObject>
#include <array>
#include <memory>
#include <vector>

class QEvent;
class TScanKeys;

// A part of the kiosk's input handling: it sees the application's events in its stage's turn.
class TInputStage {
public:
    virtual ~TInputStage() = default;
    // True when the event ends here: the later stages and its receiver never see it.
    virtual bool input(QObject* watched, QEvent* event) = 0;
};

// The kiosk's one application-wide event filter, owned by the application object. Every event
// passes the stages in this order:
//   Scan     the scan points of the windows (TScanRouter), then the scanner's keys anywhere
//            (TScanKeys): a code typed while a key holds the focus, a scanner's burst in a
//            dialog that hands scans on;
//   Look     the large text mode's fonts and palettes for each widget as it shows (TLargeText);
//   Reading  the screen speech of focus, dialogs and pages as they show (TScreenSpeech);
//   Keypad   the keypad's navigation and function keys, and speech cut off by the customer's
//            own keys and touches (TKeypadNavigator).
// A code's characters are taken before anything reads them as navigation; a widget has its
// large look before its texts are read; the keypad has only the keys no scan took.
class TKioskInput : public QObject {
public:
    enum class Stage { Scan, Look, Reading, Keypad };

    // The part takes its turn in stage until it leaves; parts of one stage go in joining order.
    static void join(Stage stage, TInputStage& part);
    static void leave(TInputStage& part);

    ~TKioskInput() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TKioskInput(QObject* parent);
    template <class T>
    friend T& ApplicationOwned();

    static constexpr std::size_t StageCount = 4;
    std::array<std::vector<TInputStage*>, StageCount> fStages;
    std::unique_ptr<TScanKeys> fScanKeys;
};
