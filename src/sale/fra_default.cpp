/*
 * Builds the sale page: a product panel (name, quantity line, framed picture) above a centred
 * invitation text and scan artwork. showProduct and showNotFound show the panel and hide the
 * invitation. hideProduct hides the panel, and showDefaultText shows the invitation again.
 * fProduct remembers the product shown, so retranslate can rebuild its quantity line, or rewrite
 * the not-found text when there is none. The invitation is held as a function, so each language
 * change produces it anew.
 */
#include "sale/fra_default.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/uSpeech.h"
#include "ui/fm_mainArt.h"
#include "ui/ui_Colours.h"
#include "ui/ui_CustomerLanguage.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_LargeText.h"
#include "ui/ui_ResImage.h"
#include "ui/ui_ScreenSpeech.h"

namespace {

// The panel's fixed height outside large text mode and its minimum height within it; the picture
// box has the same height.
constexpr int PanelHeight = 114;
constexpr int SideMargin = 32;
constexpr int GlyphWidth = 185;
const QColor Maroon(128, 0, 0);

// Plain text format, so captions show any markup characters literally.
QLabel* MakeLabel(const QString& name, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    SetPaletteColour(*label, QPalette::WindowText, KioskTextColour);
    return label;
}

}  // namespace

QString TfraDefault::DefaultText() {
    return tr("Scan a product or use the buttons below");
}

QString TfraDefault::NotFoundText() {
    return tr("Barcode Not Found");
}

// Example: "Fish && Chips" becomes "Fish & Chips", and "&Milk" becomes "Milk". A lone "&" at the
// end is dropped because no second character follows it.
QString ShownCaption(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            shown += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            shown += u'&';
            ++i;
        }
    }
    return shown;
}

TfraDefault::TfraDefault(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsDefault"));
    MarkSpokenPage(*this);

    pnScannedProduct = new QFrame(this);
    pnScannedProduct->setObjectName(QStringLiteral("pnScannedProduct"));
    pnScannedProduct->setFixedHeight(PanelHeight);
    lbScannedProduct = MakeLabel(QStringLiteral("lbScannedProduct"),
                                 KioskFont(KioskFace::Tahoma, 37), pnScannedProduct);
    lbScannedProduct->setWordWrap(true);
    lbScannedProduct->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbScannedQty = MakeLabel(QStringLiteral("lbScannedQty"), KioskFont(KioskFace::Tahoma, 24, true),
                             pnScannedProduct);
    SetPaletteColour(*lbScannedQty, QPalette::WindowText, Maroon);
    lbScannedQty->setIndent(32);

    pnScannedProductGlyph = new QFrame(pnScannedProduct);
    pnScannedProductGlyph->setObjectName(QStringLiteral("pnScannedProductGlyph"));
    pnScannedProductGlyph->setFixedSize(GlyphWidth, PanelHeight);
    // The ID selector limits the white fill and border to this frame, so they do not cascade to
    // the picture label inside it.
    pnScannedProductGlyph->setStyleSheet(
        QStringLiteral("#pnScannedProductGlyph { background: white; border: 1px solid black; }"));
    imScannedProduct = new QLabel(pnScannedProductGlyph);
    imScannedProduct->setObjectName(QStringLiteral("imScannedProduct"));
    imScannedProduct->setAlignment(Qt::AlignCenter);
    // A fixed size, so a picture is fitted to the box even before it is first shown.
    imScannedProduct->setFixedSize(GlyphWidth - 2, PanelHeight - 2);
    auto* glyphLayout = new QVBoxLayout(pnScannedProductGlyph);
    // The 1 px margins keep the picture inside the 1 px border, which is why the label is 2 px
    // smaller each way.
    glyphLayout->setContentsMargins(1, 1, 1, 1);
    glyphLayout->addWidget(imScannedProduct);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    texts->addWidget(lbScannedProduct, 1);
    texts->addWidget(lbScannedQty);
    auto* panelLayout = new QHBoxLayout(pnScannedProduct);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(12);
    // The texts take all spare width; the picture box keeps its fixed 185 px at the right.
    panelLayout->addLayout(texts, 1);
    panelLayout->addWidget(pnScannedProductGlyph);

    lbDefaultText =
        MakeLabel(QStringLiteral("lbDefaultText"), KioskFont(KioskFace::Tahoma, 48), this);
    lbDefaultText->setAlignment(Qt::AlignCenter);
    lbDefaultText->setWordWrap(true);

    fScanArt = new QLabel(this);
    fScanArt->setObjectName(QStringLiteral("imScanArt"));
    fScanArt->setAlignment(Qt::AlignCenter);
    fScanArt->setPixmap(ScanArt(220, 110, QColor(0x3b, 0x4f, 0x6e), QColor(0xe5, 0x39, 0x35)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(SideMargin, SideMargin, SideMargin, SideMargin);
    layout->setSpacing(24);
    layout->addWidget(pnScannedProduct);
    // Two equal stretches centre the invitation and the artwork vertically in the space below the
    // panel.
    layout->addStretch(1);
    layout->addWidget(lbDefaultText);
    layout->addWidget(fScanArt);
    layout->addStretch(1);

    // The panel stays hidden until showProduct or showNotFound is called.
    pnScannedProduct->hide();
    connect(&TLargeText::instance(), &TLargeText::applied, this, &TfraDefault::largeTextApplied);
    // retranslate is what fills lbDefaultText and the accessible description; the constructor sets
    // neither of them.
    KeepTranslated(this, &TfraDefault::retranslate);
}

void TfraDefault::retranslate() {
    setAccessibleDescription(DefaultText());
    lbDefaultText->setText(fDefaultText());
    // With a product, only the quantity line is rebuilt and the caption stays as it is. Without
    // one, the panel's name label is rewritten to the not-found text even while the panel is
    // hidden.
    if (fProduct)
        lbScannedQty->setText(fProduct->quantityText());
    else
        lbScannedProduct->setText(NotFoundText());
}

void TfraDefault::largeTextApplied(bool on) {
    // With large text on, the minimum height stays at 114 and the maximum is lifted, so a wrapped,
    // enlarged name can make the panel taller. With it off, the panel is pinned back to 114.
    pnScannedProduct->setMinimumHeight(PanelHeight);
    pnScannedProduct->setMaximumHeight(on ? QWIDGETSIZE_MAX : PanelHeight);
}

void TfraDefault::showProduct(const TScannedProduct& product, const QString& resFolder) {
    // The picture box is hidden first and shown again below only if LoadResImage reports that the
    // picture loaded.
    pnScannedProductGlyph->hide();
    pnScannedProduct->show();
    lbDefaultText->hide();
    fScanArt->hide();
    lbScannedProduct->setText(ShownCaption(product.caption));
    fProduct = product;
    lbScannedQty->setText(product.quantityText());
    // A product whose line is None shows no quantity line.
    lbScannedQty->setVisible(product.line != TScannedProduct::Line::None);
    // An empty framed box would read as a missing picture: the box shows only a picture.
    pnScannedProductGlyph->setVisible(LoadResImage(product.glyph, imScannedProduct, resFolder));
}

void TfraDefault::showNotFound() {
    pnScannedProduct->show();
    lbDefaultText->hide();
    fScanArt->hide();
    // Resetting fProduct makes retranslate rewrite the not-found text instead of a quantity line.
    fProduct.reset();
    lbScannedProduct->setText(NotFoundText());
    lbScannedQty->hide();
    imScannedProduct->clear();
    pnScannedProductGlyph->hide();
    TSpeaker::instance().say(NotFoundText(), TSpeechKind::Error);
}

void TfraDefault::hideProduct() {
    // fProduct is kept here, so retranslate goes on refreshing the last product's quantity line
    // while the panel is hidden.
    imScannedProduct->clear();
    pnScannedProduct->hide();
}

void TfraDefault::showDefaultText(TText text) {
    // The function is stored rather than its text, so retranslate can rebuild it in the customer's
    // new language.
    fDefaultText = std::move(text);
    lbDefaultText->setText(fDefaultText());
    showDefaultText();
}

void TfraDefault::showDefaultText() {
    lbDefaultText->show();
    fScanArt->show();
}

// isHidden reads only the panel's own flag, so the answer holds even while the page itself is not
// on screen.
bool TfraDefault::showsProduct() const {
    return !pnScannedProduct->isHidden();
}
