/*
 * Builds the manager page: a title, five sale tiles in a grid at the top left, and Close Screen
 * and Shut Down at the two ends of the bottom row. Each tile's click is connected to a page member
 * named after its action, and Close Screen is also marked as the escape key. The only state the
 * page keeps is two tile lists, which placeTiles uses to rearrange the grid and resize the tiles
 * whenever large text is switched on or off.
 */
#include "sale/fra_manager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/fra_tile.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_KeypadNavigation.h"
#include "ui/ui_LargeText.h"
#include "ui/ui_ScreenSpeech.h"

namespace {

// The normal tile size. The large size below is used in large text mode.
constexpr QSize TileSize{100, 75};
// Room for three lines of enlarged captions such as "Recall Last Transaction".
constexpr QSize LargeTileSize{200, 120};
const QColor DarkCaption(0x1c, 0x26, 0x36);
// A deep red: white reads on it at 6.5:1 (on pure red only at 4:1).
const QColor ShutDownRed(0xc0, 0x00, 0x00);

// The fixed size set here is replaced by placeTiles whenever the text size changes.
TfraTile* MakeTile(const char* name, const char* caption, const QColor& colour,
                   const QColor& captionColour, QWidget* parent) {
    auto* tile = new TfraTile(QString::fromLatin1(name), QString::fromLatin1(caption), colour,
                              captionColour, parent);
    tile->setFixedSize(TileSize);
    return tile;
}

}  // namespace

TfraManager::TfraManager(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsManager"));
    // The description, the title and the tile captions are fixed English strings in this code.
    setAccessibleDescription(QStringLiteral("Manager page"));
    MarkSpokenPage(*this);

    auto* title = new QLabel(QStringLiteral("Manager"), this);
    title->setObjectName(QStringLiteral("lbManagerTitle"));
    title->setFont(KioskFont(KioskFace::Tahoma, 24, true));

    auto* cmVoidLine =
        MakeTile("cmVoidLine", "Void Line", QColor(196, 196, 255), DarkCaption, this);
    auto* cmVoidTransaction =
        MakeTile("cmVoidTransaction", "Void Transaction", QColor(255, 128, 192), DarkCaption, this);
    auto* cmRecallLastTA = MakeTile("cmRecallLastTA", "Recall Last Transaction",
                                    QColor(255, 230, 217), DarkCaption, this);
    auto* cmReprintReceipt = MakeTile("cmReprintReceipt", "Reprint Last Receipt",
                                      QColor(217, 236, 255), DarkCaption, this);
    auto* cmPaymentDoubts =
        MakeTile("cmPaymentDoubts", "Payments in Doubt", QColor(255, 240, 160), DarkCaption, this);
    auto* cmCloseScreen =
        MakeTile("cmCloseScreen", "Close Screen", QColor(198, 255, 198), DarkCaption, this);
    auto* cmShutDown = MakeTile("cmShutDown", "Shut Down System", ShutDownRed, Qt::white, this);

    // fSaleTiles sets the grid order. fTiles also holds the two bottom tiles, so they are resized
    // but never placed in the grid.
    fSaleTiles = {cmVoidLine, cmVoidTransaction, cmRecallLastTA, cmReprintReceipt, cmPaymentDoubts};
    fTiles = {cmVoidLine,      cmVoidTransaction, cmRecallLastTA, cmReprintReceipt,
              cmPaymentDoubts, cmCloseScreen,     cmShutDown};
    fTileGrid = new QGridLayout;
    fTileGrid->setSpacing(12);
    auto* tiles = new QHBoxLayout;
    // The trailing stretch keeps the grid packed to the left.
    tiles->addLayout(fTileGrid);
    tiles->addStretch(1);
    placeTiles(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmCloseScreen);
    bottom->addStretch(1);
    bottom->addWidget(cmShutDown);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(title);
    layout->addLayout(tiles);
    layout->addStretch(1);
    layout->addLayout(bottom);

    connect(cmVoidLine, &TClickPanel::clicked, this, &TfraManager::voidLineClicked);
    connect(cmVoidTransaction, &TClickPanel::clicked, this, &TfraManager::voidTransactionClicked);
    connect(cmRecallLastTA, &TClickPanel::clicked, this, &TfraManager::recallLastClicked);
    connect(cmReprintReceipt, &TClickPanel::clicked, this, &TfraManager::reprintReceiptClicked);
    connect(cmPaymentDoubts, &TClickPanel::clicked, this, &TfraManager::paymentDoubtsClicked);
    MarkEscapeKey(cmCloseScreen);
    connect(cmCloseScreen, &TClickPanel::clicked, this, &TfraManager::closeScreenClicked);
    connect(cmShutDown, &TClickPanel::clicked, this, &TfraManager::shutDownClicked);
    // The applied signal's on/off value is passed straight through as placeTiles' large argument.
    connect(&TLargeText::instance(), &TLargeText::applied, this, &TfraManager::placeTiles);
}

void TfraManager::placeTiles(bool large) {
    // Normally the five tiles form one row. In large mode there are 2 columns, so indices 0 to 4
    // go to (0,0), (0,1), (1,0), (1,1) and (2,0), which leaves "Payments in Doubt" alone on the
    // third row.
    const int columns = large ? 2 : int(fSaleTiles.size());
    for (size_t i = 0; i < fSaleTiles.size(); ++i) {
        // Each tile is removed before it is added again, so it moves to its new cell instead of
        // gaining a second item in the grid.
        fTileGrid->removeWidget(fSaleTiles[i]);
        fTileGrid->addWidget(fSaleTiles[i], int(i) / columns, int(i) % columns);
    }
    // All seven tiles are resized, including the two on the bottom row.
    for (TfraTile* tile : fTiles) tile->setFixedSize(large ? LargeTileSize : TileSize);
}
