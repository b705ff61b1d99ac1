/*
 * Shows the customer's basket: a table of sale lines read from an in-memory table, a strip with
 * the sub-total and the item count, and the pay key. TTransactionModel is a read-only view of that
 * table. showLines, called after the table changes, resets the model and selects the last line.
 * setPayState decides whether the pay key is enabled and whether it reads "Finish & Pay" or the
 * amount due, and setBarColour recolours the strip and the disabled caption. When TLargeText
 * applies large text, the columns, row heights, strip heights and basket picture are fitted again.
 */
#include "sale/fra_transaction.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/uText.h"
#include "ui/fm_mainArt.h"
#include "ui/ui_Colours.h"
#include "ui/ui_CustomerLanguage.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_KeypadNavigation.h"
#include "ui/ui_LargeText.h"
#include "ui/ui_Palettes.h"
#include "ui/ui_RememberedSizes.h"

namespace {

// Standard heights of the totals strip, the pay strip and one sale line.
constexpr int SubTotalHeight = 99;
constexpr int PayStripHeight = 101;
constexpr int LineHeight = 34;
// Room for the enlarged texts: the totals' two rows, and "Finish & Pay" on two lines.
constexpr int LargeSubTotalHeight = 124;
constexpr int LargePayStripHeight = 170;
// Smallest width of the quantity and amount columns; the marker column is 32 px.
constexpr int QtyWidth = 63;
constexpr int MarkerWidth = 32;
// Padding on each side of a cell, used both in the style sheet and in the column widths.
constexpr int CellPadding = 4;
constexpr int BasketSize = 20;
const QColor StripColour(0xe4, 0xea, 0xf2);

// Field names read from the sale table.
const QString kQty = QStringLiteral("SALES_QTY");
const QString kProduct = QStringLiteral("PRODUCT");
const QString kMarker = QStringLiteral("PROMO_MARKER");
const QString kAmount = QStringLiteral("SALES_AMT");

// The pay key: white on green; disabled (no lines yet, or the amount due while paying) it lies
// flat on the strip, its caption in the strip's caption colour so the amount due reads.
QString PayKeySheet(const QColor& caption) {
    // The caption colour as "r, g, b", reused in rgb() for the text and in rgba() with alpha 90
    // for the disabled border.
    const QString rgb =
        QStringLiteral("%1, %2, %3").arg(caption.red()).arg(caption.green()).arg(caption.blue());
    return QStringLiteral(
               "#cmFinishAndPay { color: white; border: 1px solid #1e7a3c; border-radius: 10px;"
               "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #22803f, stop:1 "
               "#17662f); }"
               "#cmFinishAndPay:pressed { background: #125425; }"
               "#cmFinishAndPay:disabled { color: rgb(%1); border: 1px solid rgba(%1, 90);"
               "  background: transparent; }")
        .arg(rgb);
}

// Quantities and amounts show with two decimals; an empty field (the row before the
// promotion rows) shows nothing.
QString NumberText(const fb::Value& value) {
    // For example 2 becomes "2.00" and -1.5 becomes "-1.50".
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'f', 2);
}

QLabel* MakeLabel(const QString& name, const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    // Touches pass through the labels to the panel beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, KioskTextColour);
    label->setPalette(palette);
    return label;
}

}  // namespace

// ---- TTransactionModel -------------------------------------------------------------------

TTransactionModel::TTransactionModel(const TMemTable& table, QObject* parent)
    : QAbstractTableModel(parent), fTable(table) {}

void TTransactionModel::reload() {
    // An empty reset: the table is read live, so announcing a reset makes the views fetch every
    // cell again.
    beginResetModel();
    endResetModel();
}

int TTransactionModel::rowCount(const QModelIndex& parent) const {
    // While the table lacks a PRODUCT field the model shows no rows, whatever row count the table
    // reports.
    return parent.isValid() || fTable.fieldIndex(kProduct) < 0 ? 0 : fTable.rowCount();
}

int TTransactionModel::columnCount(const QModelIndex& parent) const {
    // A flat table: no item has children.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TTransactionModel::data(const QModelIndex& index, int role) const {
    // Rows past the table's current count give no data.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int column = index.column();
    // Product names are left-aligned, the promotion marker is centred and numbers are
    // right-aligned.
    if (role == Qt::TextAlignmentRole) {
        if (column == colProduct) return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (column == colPromoMarker) return int(Qt::AlignCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) return {};
    switch (column) {
        case colQty:
            return NumberText(fTable.value(index.row(), kQty));
        case colProduct:
            return fTable.value(index.row(), kProduct).toString();
        case colPromoMarker:
            return fTable.value(index.row(), kMarker).toString();
        case colAmount:
            return NumberText(fTable.value(index.row(), kAmount));
        default:
            return {};
    }
}

// ---- TfraTransaction ---------------------------------------------------------------------

TfraTransaction::TfraTransaction(const TMemTable& cdsTX, QWidget* parent) : TClickPanel(parent) {
    setObjectName(QStringLiteral("pnl_trans"));
    setFixedWidth(ColumnWidth);
    setColour(Qt::white);

    fModel = new TTransactionModel(cdsTX, this);
    dbgTransaction = new QTableView(this);
    dbgTransaction->setObjectName(QStringLiteral("dbgTransaction"));
    dbgTransaction->setModel(fModel);
    dbgTransaction->setItemDelegate(new TRememberedSizes(dbgTransaction));
    MakeKeypadKey(dbgTransaction);
    dbgTransaction->setFont(KioskFont(KioskFace::Tahoma, 19));
    dbgTransaction->horizontalHeader()->hide();
    dbgTransaction->verticalHeader()->hide();
    dbgTransaction->verticalHeader()->setDefaultSectionSize(LineHeight);
    dbgTransaction->setShowGrid(false);
    dbgTransaction->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTransaction->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTransaction->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTransaction->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgTransaction->setWordWrap(false);
    dbgTransaction->setFrameShape(QFrame::NoFrame);
    // Each cell has CellPadding on both sides; fitColumns adds the same padding to the number
    // widths.
    dbgTransaction->setStyleSheet(
        QStringLiteral(
            "#dbgTransaction { border: none; border-radius: 0px; background: white; }"
            "#dbgTransaction::item { padding: 0px %1px; border-bottom: 1px solid #e3e8ef; }")
            .arg(CellPadding));
    QHeaderView* columns = dbgTransaction->horizontalHeader();
    // Every column has a fixed width except the product column, which takes what is left. The
    // marker column is 32 px, which is also the smallest width any column may have.
    columns->setMinimumSectionSize(MarkerWidth);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setSectionResizeMode(TTransactionModel::colProduct, QHeaderView::Stretch);
    columns->resizeSection(TTransactionModel::colPromoMarker, MarkerWidth);
    // Sizes the two number columns for the current text mode.
    fitColumns();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dbgTransaction, 1);
    layout->addWidget(buildSubTotalStrip());
    layout->addWidget(buildPayStrip());
    // Each switch of large text fits the columns, rows and strips again.
    connect(&TLargeText::instance(), &TLargeText::applied, this,
            &TfraTransaction::largeTextApplied);
    KeepTranslated(this, &TfraTransaction::retranslate);
}

// The lines and the totals are numbers and product names: only the captions change.
void TfraTransaction::retranslate() {
    dbgTransaction->setAccessibleName(tr("Your shopping"));
    lbSubTotalCaption->setText(tr("Sub-Total"));
    // The pay key's caption is translated text, so it is set again.
    showPayState();
}

// Standard, the number columns are as wide as the widest number they may show (a quantity up
// to 999), so they stand still as lines come. In large text that would leave the description
// too narrow to hold its words: there they are as wide as the widest number the sale shows.
void TfraTransaction::fitColumns() {
    const QFontMetrics metrics = dbgTransaction->fontMetrics();
    const bool fitted = TLargeText::instance().on();
    const auto width = [&](int column, const QString& widest) {
        // In large text a column starts at the width of "0.00" and grows to its widest cell; the
        // standard size uses the fixed widest string.
        int text = metrics.horizontalAdvance(fitted ? QStringLiteral("0.00") : widest);
        for (int row = 0; fitted && row < fModel->rowCount(); ++row)
            text = std::max(
                text, metrics.horizontalAdvance(fModel->index(row, column).data().toString()));
        // Text plus padding on both sides plus 2 px, never under 63 px. A 50 px number gives 50 +
        // 8 + 2 = 60, so 63 px is used.
        return std::max(QtyWidth, text + 2 * CellPadding + 2);
    };
    QHeaderView* columns = dbgTransaction->horizontalHeader();
    columns->resizeSection(TTransactionModel::colQty,
                           width(TTransactionModel::colQty, QStringLiteral("000.00")));
    // Wide enough for a discount row's negative amount as well as a line's.
    columns->resizeSection(TTransactionModel::colAmount,
                           width(TTransactionModel::colAmount, QStringLiteral("-000.00")));
}

void TfraTransaction::largeTextApplied(bool on) {
    fitColumns();
    // The basket is drawn in the captions' colour of the mode, as large as its texts.
    imBasket->setPixmap(on ? BasketArt(int(BasketSize * TLargeText::Scale), HighContrast::Text)
                           : BasketArt(BasketSize, KioskTextColour));
    // In large text long names wrap and rows grow to fit them.
    dbgTransaction->setWordWrap(on);
    dbgTransaction->verticalHeader()->setSectionResizeMode(on ? QHeaderView::ResizeToContents
                                                              : QHeaderView::Interactive);
    // Back in standard mode, rows keep the heights ResizeToContents gave them, so the default and
    // every existing row are set back to 34 px.
    if (!on) dbgTransaction->verticalHeader()->setDefaultSectionSize(LineHeight);
    for (int row = 0; !on && row < fModel->rowCount(); ++row)
        dbgTransaction->setRowHeight(row, LineHeight);
    // Taller strips hold the enlarged totals and a two-line pay caption.
    pnSubTotal->setFixedHeight(on ? LargeSubTotalHeight : SubTotalHeight);
    pnFinishAndPay->setFixedHeight(on ? LargePayStripHeight : PayStripHeight);
    TLargeText::fitCaption(*cmFinishAndPay);
    // The style sheets' change of the mode takes the strip's colour with it.
    if (fBarColour.isValid()) pnFinishAndPay->setColour(fBarColour);
}

QWidget* TfraTransaction::buildSubTotalStrip() {
    // The strip is kept so large text can change its height.
    auto* strip = pnSubTotal = new QWidget(this);
    strip->setObjectName(QStringLiteral("pnSubTotal"));
    strip->setFixedHeight(SubTotalHeight);
    // Touches on the totals pass through to this panel.
    strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, StripColour);
    strip->setPalette(palette);

    auto* caption = lbSubTotalCaption = MakeLabel(QStringLiteral("lbSubTotalCaption"), {},
                                                  KioskFont(KioskFace::Tahoma, 19, true), strip);
    // The sub-total and count show zero until showTotals sets them.
    lbSubTotal = MakeLabel(QStringLiteral("lbSubTotal"), QStringLiteral("0.00"),
                           KioskFont(KioskFace::Tahoma, 34, true), strip);
    lbSubTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    imBasket = MakeLabel(QStringLiteral("imBasket"), {}, font(), strip);
    imBasket->setPixmap(BasketArt(BasketSize, KioskTextColour));
    // The "X" between the basket and the count is not shown.
    auto* itemX = MakeLabel(QStringLiteral("lbl_itemX"), QStringLiteral("X"),
                            KioskFont(KioskFace::Tahoma, 12, true), strip);
    itemX->hide();
    lbItemCount = MakeLabel(QStringLiteral("lbItemCount"), QStringLiteral("0"),
                            KioskFont(KioskFace::Tahoma, 12, true), strip);

    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(caption);
    totalRow->addStretch(1);
    totalRow->addWidget(lbSubTotal);
    auto* countRow = new QHBoxLayout;
    countRow->setSpacing(8);
    countRow->addWidget(imBasket);
    countRow->addWidget(itemX);
    countRow->addWidget(lbItemCount);
    countRow->addStretch(1);
    auto* layout = new QVBoxLayout(strip);
    layout->setContentsMargins(16, 8, 16, 10);
    layout->setSpacing(2);
    layout->addLayout(totalRow);
    layout->addLayout(countRow);
    return strip;
}

QWidget* TfraTransaction::buildPayStrip() {
    // The pay strip is itself clickable, around the key.
    pnFinishAndPay = new TClickPanel(this);
    pnFinishAndPay->setObjectName(QStringLiteral("pnFinishAndPay"));
    pnFinishAndPay->setFixedHeight(PayStripHeight);

    cmFinishAndPay = new QPushButton(pnFinishAndPay);
    cmFinishAndPay->setObjectName(QStringLiteral("cmFinishAndPay"));
    cmFinishAndPay->setFont(KioskFont(KioskFace::Tahoma, 37, true));
    MakeKeypadKey(cmFinishAndPay);
    // Disabled until setPayState reports lines. The caption is white until setBarColour picks a
    // colour for the strip.
    cmFinishAndPay->setEnabled(false);
    cmFinishAndPay->setStyleSheet(PayKeySheet(Qt::white));

    auto* layout = new QVBoxLayout(pnFinishAndPay);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(cmFinishAndPay);
    connect(cmFinishAndPay, &QPushButton::clicked, this, &TfraTransaction::payClicked);
    // A touch on the strip outside the key is passed on as this panel's own clicked signal.
    connect(pnFinishAndPay, &TClickPanel::clicked, this, &TClickPanel::clicked);
    return pnFinishAndPay;
}

void TfraTransaction::showLines() {
    fModel->reload();
    // Only large text sizes columns to their content, so only then do new lines need a refit.
    if (TLargeText::instance().on()) fitColumns();
    const int rows = fModel->rowCount();
    // Selecting and scrolling to the last row keeps the newest line in view; an empty sale leaves
    // the selection as it is.
    if (rows > 0) {
        dbgTransaction->selectRow(rows - 1);
        dbgTransaction->scrollToBottom();
    }
}

int TfraTransaction::currentRow() const {
    const QModelIndex current = dbgTransaction->currentIndex();
    // -1 when no line is current.
    return current.isValid() ? current.row() : -1;
}

void TfraTransaction::showTotals(const TSaleTotals& totals) {
    lbSubTotal->setText(totals.subTotalText);
    lbItemCount->setText(QString::number(totals.itemCount));
}

void TfraTransaction::setPayState(const TPayState& state) {
    fPayState = state;
    showPayState();
    // The key works only when there are lines and no amount is due. While an amount is due the key
    // is disabled and shows the amount instead.
    cmFinishAndPay->setEnabled(state.hasLines && !state.dueMinorUnits);
}

void TfraTransaction::showPayState() {
    // The amount due is held in minor units and divided by 100, so 250 is shown as
    // MoneyText(2.50). The "&&" puts a single "&" on the button, because a lone "&" marks a
    // shortcut letter.
    cmFinishAndPay->setText(fPayState.dueMinorUnits
                                ? tr("DUE %1").arg(MoneyText(*fPayState.dueMinorUnits / 100.0))
                                : tr("Finish && Pay"));
    TLargeText::fitCaption(*cmFinishAndPay);
}

void TfraTransaction::setBarColour(const QColor& colour) {
    // Stored so largeTextApplied can put the colour back after the style sheets change.
    fBarColour = colour;
    pnFinishAndPay->setColour(colour);
    // The disabled caption takes the colour that reads on the new bar, so the amount due stays
    // legible.
    cmFinishAndPay->setStyleSheet(PayKeySheet(CaptionColourOn(colour)));
}
