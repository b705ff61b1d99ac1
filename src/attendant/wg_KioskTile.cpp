/*
 * Turns a kiosk's reported state into what its tile on the attendant station shows: a background
 * colour for each kind of state, a line of words, how long the kiosk has been in that state and
 * the size of its sale. TKioskTileView builds four stacked labels once, and show rewrites all of
 * them on each call from the tile data and the current time.
 */
#include "attendant/wg_KioskTile.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/uText.h"
#include "ui/ui_Colours.h"

QColor KioskStateColour(TKioskStateKind kind) {
    switch (kind) {
        case TKioskStateKind::Offline:
            return QColor(0x60, 0x60, 0x60);
        case TKioskStateKind::Idle:
            return QColor(0x2e, 0x7d, 0x32);
        case TKioskStateKind::Sale:
        case TKioskStateKind::Paying:
            return QColor(0x15, 0x65, 0xc0);
        case TKioskStateKind::Assistance:
        case TKioskStateKind::AgeCheck:
            return QColor(0xef, 0x6c, 0x00);
        case TKioskStateKind::PaymentInDoubt:
        case TKioskStateKind::OutOfOrder:
            return QColor(0xc6, 0x28, 0x28);
        case TKioskStateKind::Maintenance:
            return QColor(0x6a, 0x1b, 0x9a);
    }
    // Reached only for a kind value outside the listed ones, such as one cast from a number.
    return Qt::black;
}

QString DurationText(qint64 seconds) {
    // A negative count, when since lies after now, shows as "0 s".
    if (seconds < 60) return QStringLiteral("%1 s").arg(std::max<qint64>(seconds, 0));
    if (seconds < 3600) return QStringLiteral("%1 min").arg(seconds / 60);
    // 3900 s gives 3900 / 3600 = 1 h and 3900 % 3600 / 60 = 5, padded to two digits: "1 h 05 min".
    return QStringLiteral("%1 h %2 min")
        .arg(seconds / 3600)
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'));
}

QString KioskTileText(const TKioskState& state) {
    QString text = KioskStateText(state.kind);
    // The product and the reason are added only for their own kinds, whatever those fields hold
    // otherwise.
    if (state.kind == TKioskStateKind::AgeCheck && !state.product.isEmpty())
        text += QStringLiteral(": ") + state.product;
    if (state.kind == TKioskStateKind::OutOfOrder && !state.reason.isEmpty())
        text += QStringLiteral(": ") + state.reason;
    if (state.acknowledged) text += QStringLiteral(" - staff on the way");
    if (!state.printerProblem.isEmpty())
        text += QStringLiteral("\nReceipt printer: ") + state.printerProblem;
    if (state.testMode) text += QStringLiteral("\nTest mode");
    return text;
}

TKioskTileView::TKioskTileView(const QString& kiosk, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("tile_") + kiosk);
    setAutoFillBackground(true);
    setMinimumSize(200, 130);
    auto* layout = new QVBoxLayout(this);
    for (QLabel** label : {&lbName, &lbState, &lbFor, &lbTotal}) {
        *label = new QLabel(this);
        (*label)->setWordWrap(true);
        layout->addWidget(*label);
    }
    lbName->setObjectName(QStringLiteral("lbName"));
    lbState->setObjectName(QStringLiteral("lbState"));
    lbFor->setObjectName(QStringLiteral("lbFor"));
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    QFont bold = lbName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    lbName->setFont(bold);
    lbName->setText(kiosk);
    layout->addStretch();
}

void TKioskTileView::show(const TKioskTile& tile, const QDateTime& now) {
    SetPaletteColour(*this, QPalette::Window, KioskStateColour(tile.state.kind));
    for (QLabel* label : {lbName, lbState, lbFor, lbTotal})
        SetPaletteColour(*label, QPalette::WindowText, Qt::white);
    lbState->setText(KioskTileText(tile.state));
    // An invalid since leaves the line empty instead of showing a duration.
    lbFor->setText(tile.since.isValid()
                       ? QStringLiteral("for ") + DurationText(tile.since.secsTo(now))
                       : QString());
    // An offline kiosk shows no total even when its state still carries a sale. One line reads "1
    // item", three read "3 items" and zero read "0 items".
    const bool hasSale = tile.state.saleId > 0 && tile.state.kind != TKioskStateKind::Offline;
    const QString items = tile.state.lines == 1 ? QStringLiteral("1 item")
                                                : QStringLiteral("%1 items").arg(tile.state.lines);
    lbTotal->setText(
        hasSale
            ? QStringLiteral("%1, total %2").arg(items, QString::number(tile.state.total, 'f', 2))
            : QString());
    // Joins the kiosk's name from the tile data with the state words, so a screen reader announces
    // both.
    setAccessibleName(tile.name + QStringLiteral(": ") + lbState->text());
}

QString TKioskTileView::stateText() const {
    return lbState->text();
}
