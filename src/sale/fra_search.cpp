/*
 * Builds the product search page: a scrolling panel of item keys or a product list, a filter line
 * and an on-screen keyboard. TItemKeyPanel works out every item's rectangle at once in placeKeys.
 * buildKeysInView then creates or reuses TfraItemKey widgets only for places within one key height
 * of the visible area, and it runs again on every resize and move. TfraSearch sends each mode
 * change, from filter text or a group key, through ShowFilterScreen to the search core and shows
 * the page that comes back. WM_ITEMKEY events are acted on only when their lParam equals the
 * panel's current page number, which clearKeys advances on every change of keys.
 */
#include "sale/fra_search.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "sale/fra_itemkey.h"
#include "sale/fra_keyboard.h"
#include "ui/ui_Colours.h"
#include "ui/ui_CustomerLanguage.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_KeypadNavigation.h"
#include "ui/ui_ScreenSpeech.h"

namespace {

// Horizontal margin in pixels of the product list and the filter row; the keyboard has a fixed
// height, and the list's first column has a fixed width.
constexpr int SideMargin = 32;
constexpr int KeyboardHeight = 176;
constexpr int DescriptionWidth = 430;

}  // namespace

// ---- TItemKeyPanel -----------------------------------------------------------------------

TItemKeyPanel::TItemKeyPanel(QObject* messageContainer, QWidget* parent)
    : QWidget(parent), fMessageContainer(messageContainer) {
    setObjectName(QStringLiteral("pnItemKeys"));
}

QSize TItemKeyPanel::keySize(TItemKeyKind kind) const {
    // Only group keys follow the panel's width; every other kind keeps the item key's design size.
    // For a 640 px panel a group key is lround(600 / 5.0) - 4 = 116 px wide and 100 high. Each
    // then takes Gap + 116 = 120 px, so five fit in 600 of the 640 px.
    if (kind != TItemKeyKind::Group) return TfraItemKey::DesignSize;
    // Five group keys to a row.
    return {int(std::lround((width() - 40) / 5.0)) - Gap, GroupKeyHeight};
}

void TItemKeyPanel::setKeys(std::vector<TItemKey> items, const QString& resFolder) {
    // Clearing first returns the old keys to the pool and advances the page number before the new
    // items are placed.
    clearKeys();
    fItems = std::move(items);
    fResFolder = resFolder;
    // One null slot per item means no key is built yet; buildKeysInView fills the slots.
    fItemKeys.assign(fItems.size(), nullptr);
    placeKeys();
}

void TItemKeyPanel::clearKeys() {
    // The new page number makes touches still queued from the old keys stale. Used keys then go
    // back to the pool from the last one down, and fKeys keeps them for reuse.
    ++fPage;
    while (fUsedKeys > 0) fKeys[--fUsedKeys]->clearKey();
    fItems.clear();
    fPlaces.clear();
    fItemKeys.clear();
    // Drops the height the old page demanded, so the panel no longer forces the scroll area to
    // scroll.
    setMinimumHeight(0);
}

void TItemKeyPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A width change moves every place, because group keys scale and rows wrap differently, so all
    // items are placed again. A change of height alone can only bring more places into view.
    if (event->size().width() != fPlacedWidth)
        placeKeys();
    else
        buildKeysInView();
}

// The scroll box scrolls by moving the panel.
void TItemKeyPanel::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Each scroll step builds the keys that have come into view; keys already built stay where
    // they are.
    buildKeysInView();
}

void TItemKeyPanel::placeKeys() {
    // Recorded so resizeEvent can tell a change of width from a change of height alone.
    fPlacedWidth = width();
    fPlaces.clear();
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (size_t i = 0; i < fItems.size(); ++i) {
        const QSize size = keySize(fItems[i].kind);
        // Wraps to a new row when the next key would overrun the width. The x > 0 test keeps a key
        // wider than the panel alone on its row rather than leaving an empty row before it.
        if (x > 0 && x + Gap + size.width() > width()) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        // Gap is left above and to the left of each key, and the row's height includes it.
        fPlaces.emplace_back(QPoint(x + Gap, y + Gap), size);
        // Keys already built move to their new places; items without a key wait for
        // buildKeysInView.
        if (fItemKeys[i]) fItemKeys[i]->setGeometry(fPlaces.back());
        x += Gap + size.width();
        rowHeight = std::max(rowHeight, Gap + size.height());
    }
    // The height covers the last row plus a bottom gap. Two rows of 100 px group keys give y =
    // 104, rowHeight = 104 and height 104 + 104 + 4 = 212.
    setMinimumHeight(fItems.empty() ? 0 : y + rowHeight + Gap);
    buildKeysInView();
}

void TItemKeyPanel::buildKeysInView() {
    // Without a parent there is no visible area to build keys for.
    if (!parentWidget()) return;
    // What the scroll box shows, and a key's height either side of it.
    const int margin = TfraItemKey::DesignSize.height();
    // As the panel scrolls, y() is zero or negative, so -y() is the panel coordinate of the view's
    // top. Scrolled 300 px down, the view runs from 300 to 300 plus the viewport height, widened
    // by one key height above and below.
    const QRect view =
        QRect(QPoint(0, -y()), parentWidget()->size()).adjusted(0, -margin, 0, margin);
    for (size_t i = 0; i < fPlaces.size(); ++i) {
        if (fItemKeys[i] || !fPlaces[i].intersects(view)) continue;
        // The pool grows only when every key made so far stands for an item.
        if (fUsedKeys == fKeys.size()) fKeys.push_back(new TfraItemKey(this, fMessageContainer));
        TfraItemKey* key = fKeys[fUsedKeys++];
        key->setKey(fItems[i], fPlaces[i].size(), fResFolder);
        key->move(fPlaces[i].topLeft());
        key->show();
        // Stamps the key with the page it belongs to, so its touches can be matched against
        // page().
        key->Page = fPage;
        fItemKeys[i] = key;
    }
}

// ---- TfraSearch --------------------------------------------------------------------------

TfraSearch::TfraSearch(TSearch& search, const QString& resFolder, QWidget* parent)
    : QWidget(parent), fSearch(search), fProducts(search.products()), fResFolder(resFolder) {
    setObjectName(QStringLiteral("tsFind"));
    MarkSpokenPage(*this);

    sbItemKeys = new QScrollArea(this);
    sbItemKeys->setObjectName(QStringLiteral("sbItemKeys"));
    sbItemKeys->setFrameShape(QFrame::NoFrame);
    // A resizable widget makes the panel's width follow the viewport, which drives the panel's
    // resizeEvent and so placeKeys.
    sbItemKeys->setWidgetResizable(true);
    // No horizontal scrolling: keys wrap to the panel's width instead.
    sbItemKeys->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbItemKeys->setFocusPolicy(Qt::NoFocus);
    // The page is the keys' message container, so their touches are posted here as WM_ITEMKEY.
    pnItemKeys = new TItemKeyPanel(this);
    sbItemKeys->setWidget(pnItemKeys);
    // Stays hidden until showPage picks keys rather than the list.
    sbItemKeys->hide();

    pnFilterGrid = new QWidget(this);
    pnFilterGrid->setObjectName(QStringLiteral("pnFilterGrid"));
    dbgFilter = new QTableView(pnFilterGrid);
    dbgFilter->setObjectName(QStringLiteral("dbgFilter"));
    // The list is a view of the search core's product model.
    dbgFilter->setModel(&fProducts);
    MakeKeypadKey(dbgFilter);
    dbgFilter->setFont(KioskFont(KioskFace::Tahoma, 16, true));
    dbgFilter->horizontalHeader()->hide();
    dbgFilter->verticalHeader()->hide();
    dbgFilter->setShowGrid(false);
    dbgFilter->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgFilter->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgFilter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgFilter->setColumnWidth(0, DescriptionWidth);
    dbgFilter->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dbgFilter->verticalHeader()->setDefaultSectionSize(32);
    auto* gridLayout = new QVBoxLayout(pnFilterGrid);
    gridLayout->setContentsMargins(SideMargin, 8, SideMargin, 0);
    gridLayout->addWidget(dbgFilter);

    ebFilter = new QLineEdit(this);
    ebFilter->setObjectName(QStringLiteral("ebFilter"));
    ebFilter->setFont(KioskFont(KioskFace::Tahoma, 16, true));

    fraKeyboard1 = new TfraKeyboard(this);
    fraKeyboard1->setFixedHeight(KeyboardHeight);
    // The keyboard's Clear leaves the search page.
    MarkEscapeKey(fraKeyboard1->key(QStringLiteral("Clear")));

    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(SideMargin, 6, SideMargin, 6);
    filterRow->addWidget(ebFilter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sbItemKeys, 1);
    layout->addWidget(pnFilterGrid, 1);
    layout->addLayout(filterRow);
    layout->addWidget(fraKeyboard1);

    // Every text change runs the search again, including keyboard edits; clearFilter blocks this.
    connect(ebFilter, &QLineEdit::textChanged, this, &TfraSearch::ebFilterChange);
    connect(fraKeyboard1, &TfraKeyboard::keyClicked, this, &TfraSearch::cmKeyboardClick);
    connect(dbgFilter, &QTableView::clicked, this, &TfraSearch::dbgFilterCellClick);
    KeepTranslated(this, &TfraSearch::retranslate);
}

void TfraSearch::retranslate() {
    setAccessibleDescription(
        tr("Find a product: choose a group and then a product, or type the product's name"));
    dbgFilter->setAccessibleName(tr("Search results"));
    ebFilter->setAccessibleName(tr("Search text"));
}

void TfraSearch::ShowFilterScreen(TFilterScreenType mode) {
    // The focus is read before the keys are cleared, so the code can still tell whether it was on
    // an item key.
    const QWidget* focus = window()->focusWidget();
    const bool onItemKey = focus && pnItemKeys->isAncestorOf(focus);
    fFilterScreenType = mode;
    ClearItemKeys();
    // Only the item-keys mode keeps the chosen group; every other mode forgets it.
    if (mode != fstItemKeys) fSelectedItemKeyGroup = -1;
    const TSearchPage page =
        fSearch.ShowFilterScreen(mode, fSelectedItemKeyGroup, ebFilter->text());
    // The core may answer with a mode other than the one asked for, and the page keeps the mode it
    // actually shows.
    fFilterScreenType = page.mode;
    showPage(page);
    // A group opened from the keyboard: the keyboard goes on among its products.
    if (onItemKey) focusFirstItemKey();
}

void TfraSearch::focusFirstItemKey() {
    // Takes the first keypad key, in KeypadKeys order, that is an item key or the product list.
    for (QWidget* key : KeypadKeys(window()))
        if (pnItemKeys->isAncestorOf(key) || key == dbgFilter) {
            key->setFocus(Qt::TabFocusReason);
            return;
        }
}

void TfraSearch::WMItemKeyClick(int tag) {
    // With no filter, or on the group page, the touched key is a group and its tag opens that
    // group's products. On any other page the tag is a product number, picked without a
    // description.
    if (fFilterScreenType == fstNoFilter || fFilterScreenType == fstItemKeyGroups) {
        fSelectedItemKeyGroup = tag;
        ShowFilterScreen(fstItemKeys);
    } else {
        emit productPicked(tag, {});
    }
}

void TfraSearch::customEvent(QEvent* event) {
    // Other custom events go on to QWidget.
    if (event->type() != WM_ITEMKEY) return QWidget::customEvent(event);
    // A second touch queued behind the first belongs to keys that are gone: a group's number
    // must not be sold as a product.
    const auto* message = static_cast<TItemKeyMessage*>(event);
    if (message->lParam == pnItemKeys->page()) WMItemKeyClick(message->wParam);
}

void TfraSearch::showPage(const TSearchPage& page) {
    ClearItemKeys();
    // Exactly one of the product list and the item keys is shown.
    pnFilterGrid->setVisible(page.grid);
    sbItemKeys->setVisible(!page.grid);
    if (page.grid) {
        // The first rows at once: the list is complete as the page is shown.
        if (fProducts.canFetchMore({})) fProducts.fetchMore({});
        return;
    }
    // A new page starts at its top; keys are built for what is in view there.
    sbItemKeys->verticalScrollBar()->setValue(0);
    pnItemKeys->setKeys(page.keys, fResFolder);
}

void TfraSearch::ClearItemKeys() {
    pnItemKeys->clearKeys();
}

void TfraSearch::clearFilter() {
    // Blocking textChanged keeps the clearing from running ShowFilterScreen.
    const QSignalBlocker detached(ebFilter);
    ebFilter->clear();
}

void TfraSearch::InitialiseKeyboard() {
    fraKeyboard1->Initialise(0);
}

void TfraSearch::cmKeyboardClick(int tag, const QString& caption) {
    switch (tag) {
        case TfraKeyboard::TagBackspace:
            // Backspace on an empty filter does nothing. Each setText fires textChanged, so the
            // search runs again after every key.
            if (!ebFilter->text().isEmpty()) ebFilter->setText(ebFilter->text().chopped(1));
            break;
        case TfraKeyboard::TagSpace:
            ebFilter->setText(ebFilter->text() + u' ');
            break;
        case TfraKeyboard::TagClear:
            // Clearing fires textChanged and shows the no-filter page before closeRequested is
            // emitted.
            ebFilter->clear();
            emit closeRequested();
            break;
        default:
            // Any other key appends its caption.
            ebFilter->setText(ebFilter->text() + caption);
    }
}

void TfraSearch::ebFilterChange(const QString& text) {
    // An empty filter goes back to the unfiltered page; any text filters the keys.
    ShowFilterScreen(text.isEmpty() ? fstNoFilter : fstFilteredItemKeys);
}

void TfraSearch::dbgFilterCellClick(const QModelIndex& index) {
    // The clicked row's product number and description are reported; a click on no row is ignored.
    if (!index.isValid()) return;
    emit productPicked(fProducts.sidAt(index.row()), fProducts.descriptionAt(index.row()));
}
