/*
 * Builds the attendant window in code and keeps it in step with the shop floor. The tiles and the
 * call list are redrawn in refresh, which runs on every change of the floor and once a second from
 * tmTime so that waiting times advance. fShownCalls holds the list as it was last drawn, so the
 * call acknowledged is the one whose row staff saw.
 */
#include "attendant/fm_attendant.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/uClock.h"
#include "app/uSpeech.h"
#include "attendant/wg_KioskTile.h"
#include "ui/ui_AccessModes.h"
#include "ui/ui_Tone.h"

namespace {

// Tiles per grid row: tileOf puts the n-th tile at row n / 3, column n % 3.
constexpr int TileColumns = 3;

QPushButton* Key(const QString& name, const QString& caption, QWidget* parent) {
    auto* key = new QPushButton(caption, parent);
    key->setObjectName(name);
    key->setMinimumHeight(56);
    return key;
}

}  // namespace

// The text and the amount are added only when present, the amount with two decimals; the waiting
// time runs from the event's time to now, so a call raised 90 s ago ends in "1 min".
QString CallRowText(const TShopCall& call, const QDateTime& now) {
    QString text = call.kiosk + QStringLiteral(" - ") + KioskEventText(call.event.kind);
    if (!call.event.text.isEmpty()) text += QStringLiteral(": ") + call.event.text;
    if (call.event.amount != 0) text += QStringLiteral(" %1").arg(call.event.amount, 0, 'f', 2);
    return text + QStringLiteral(" - ") + DurationText(call.event.at.secsTo(now));
}

TFmAttendant::TFmAttendant(TShopFloor& floor, std::function<bool(const TShopCall&)> acknowledge,
                           QWidget* parent)
    : QWidget(parent), fFloor(floor), fAcknowledge(std::move(acknowledge)) {
    setObjectName(QStringLiteral("FmAttendant"));
    setWindowTitle(QStringLiteral("KelvoPOS Attendant"));
    resize(1024, 600);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbBroker = new QLabel(this);
    lbBroker->setObjectName(QStringLiteral("lbBroker"));
    top->addWidget(lbBroker, 1);
    auto* cmSpeech = Key(QStringLiteral("cmSpeech"), QStringLiteral("Speech"), this);
    auto* cmLargeText = Key(QStringLiteral("cmLargeText"), QStringLiteral("Large Text"), this);
    top->addWidget(cmSpeech);
    top->addWidget(cmLargeText);
    layout->addLayout(top);
    auto* body = new QHBoxLayout;
    // The tiles keep their own height, from the top; the column's spare height stays below.
    auto* tiles = new QVBoxLayout;
    gdTiles = new QGridLayout;
    tiles->addLayout(gdTiles);
    tiles->addStretch(1);
    body->addLayout(tiles, 3);
    auto* calls = new QVBoxLayout;
    auto* lbCalls = new QLabel(QStringLiteral("Calls, longest waiting first"), this);
    calls->addWidget(lbCalls);
    lsCalls = new QListWidget(this);
    lsCalls->setObjectName(QStringLiteral("lsCalls"));
    lsCalls->setAccessibleName(lbCalls->text());
    // Rows a finger can pick on a small touch screen.
    QFont rows = lsCalls->font();
    rows.setPointSizeF(rows.pointSizeF() * 1.4);
    lsCalls->setFont(rows);
    lsCalls->setSpacing(6);
    calls->addWidget(lsCalls, 1);
    cmAcknowledge = Key(QStringLiteral("cmAcknowledge"), QStringLiteral("On My Way"), this);
    calls->addWidget(cmAcknowledge);
    body->addLayout(calls, 2);
    layout->addLayout(body, 1);

    connect(cmAcknowledge, &QPushButton::clicked, this, &TFmAttendant::cmAcknowledgeClick);
    connect(cmSpeech, &QPushButton::clicked, [] { TAccessModes::instance().toggleSpeech(); });
    connect(cmLargeText, &QPushButton::clicked, [] { TAccessModes::instance().toggleLargeText(); });
    connect(&fFloor, &TShopFloor::changed, this, &TFmAttendant::refresh);
    // Announced from newCall rather than from refresh, which runs every second.
    connect(&fFloor, &TShopFloor::newCall, this, [](const TShopCall& call) {
        SoundCallTone();
        TSpeaker::instance().say(call.kiosk + QStringLiteral(": ") +
                                 KioskEventText(call.event.kind));
    });
    connect(&tmTime, &QTimer::timeout, this, &TFmAttendant::refresh);
    tmTime.start(1000);
    // The label reads as not connected until setConnected(true) arrives; refresh fills the tiles
    // and calls before the window is first shown.
    setConnected(false);
    refresh();
}

void TFmAttendant::setConnected(bool connected) {
    lbBroker->setText(connected ? QStringLiteral("Connected to the shop")
                                : QStringLiteral("Not connected to the shop's broker"));
}

// Tiles stand in the order of the kiosks' names, whichever came on the broker first.
TKioskTileView* TFmAttendant::tileOf(const QString& kiosk) {
    // operator[] inserts a null pointer for a new name, and the reference lets the new tile be
    // stored in place.
    auto& tile = fTiles[kiosk];
    if (tile) return tile;
    tile = new TKioskTileView(kiosk, this);
    int index = 0;
    // A new tile can fall between existing names in the map's order, so every tile is taken out
    // and put back by index: with a and c placed, a new b takes (0,1) and c moves to (0,2).
    for (const auto& [name, placed] : fTiles) {
        gdTiles->removeWidget(placed);
        gdTiles->addWidget(placed, index / TileColumns, index % TileColumns);
        ++index;
    }
    return tile;
}

void TFmAttendant::refresh() {
    const QDateTime now = Clock::instance().now();
    for (const auto& [name, tile] : fFloor.kiosks()) tileOf(name)->show(tile, now);
    // The selection is kept by row number across the rebuild, and dropped when the list now has
    // fewer rows.
    const int selected = lsCalls->currentRow();
    fShownCalls = fFloor.openCalls();
    lsCalls->clear();
    for (const TShopCall& call : fShownCalls) lsCalls->addItem(CallRowText(call, now));
    if (selected >= 0 && selected < lsCalls->count()) lsCalls->setCurrentRow(selected);
    cmAcknowledge->setEnabled(!fShownCalls.isEmpty());
}

void TFmAttendant::cmAcknowledgeClick() {
    if (fShownCalls.isEmpty()) return;
    // With no row selected, currentRow is -1, so the first (the longest waiting) call is
    // acknowledged.
    const int row = std::max(0, lsCalls->currentRow());
    if (!fAcknowledge(fShownCalls.value(row)))
        lbBroker->setText(QStringLiteral("Not sent: the shop's broker is away. Try again."));
    refresh();
}
