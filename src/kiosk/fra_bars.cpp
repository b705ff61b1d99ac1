#include "kiosk/fra_bars.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <iterator>

#include "app/uLanguages.h"
#include "ui/fm_mainArt.h"
#include "ui/ui_Colours.h"
#include "ui/ui_CustomerLanguage.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_KeypadNavigation.h"
#include "ui/ui_LargeText.h"
#include "ui/ui_Palettes.h"

namespace {

// Six keys fit beside each other under the pages.
constexpr QSize BarButtonSize{99, 85};
constexpr int BarMargin = 4;
constexpr int BarIconSize = 44;
constexpr int CaptionPixels = 16;
constexpr int SmallestCaptionPixels = 12;
// The bar's width beside the sale list, and what a caption needs beside its text: the key's
// edges, as the large text mode measures them.
constexpr int BarWidth = 623;
constexpr int CaptionPadding = 12;

using BarArt = QPixmap (*)(int, const QColor&);

// The keys drawn on the bar itself, with their pictures in the caption colour.
struct FlatKey {
    const char* name;
    const char* caption;
    BarArt art;
};
const FlatKey FlatKeys[] = {
    {"cmAssistance", QT_TRANSLATE_NOOP("TfraBottomBar", "Assistance"), AssistanceArt},
    {"cmSpeech", QT_TRANSLATE_NOOP("TfraBottomBar", "Speech"), SpeechArt},
    {"cmLargeText", QT_TRANSLATE_NOOP("TfraBottomBar", "Large Text"), LargeTextArt},
    {"cmLanguage", nullptr, LanguageArt},
    {"cmLookup", QT_TRANSLATE_NOOP("TfraBottomBar", "Find"), FindArt}};

QString FlatKeySheet(const QColor& caption) {
    return QStringLiteral(
               "QToolButton { color: %1; background: transparent; border: none; padding: 2px "
               "0px; }"
               "QToolButton:pressed { background: rgba(%2, %2, %2, 40); border-radius: 10px; }")
        .arg(caption.name())
        .arg(caption.lightness() > 127 ? 255 : 0);
}

QToolButton* MakeBarButton(const QString& name, const QPixmap& picture, bool flat,
                           QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(picture));
    button->setIconSize(QSize(BarIconSize, BarIconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(BarButtonSize);
    button->setFont(KioskFont(KioskFace::Tahoma, CaptionPixels));
    MakeKeypadKey(button);
    button->setAutoRaise(flat);
    // Without the style's side padding "Assistance" fits the key.
    button->setStyleSheet(flat ? FlatKeySheet(Qt::white)
                               : QStringLiteral("QToolButton { padding: 2px 0px; }"));
    return button;
}

// A caption longer than its key in some language is shown a little smaller.
void FitBarCaption(QToolButton& key) {
    const int room = BarButtonSize.width() - 2 * BarMargin;
    key.setFont(LargestFittingFont(
        KioskFont(KioskFace::Tahoma, CaptionPixels), SmallestCaptionPixels, [&](const QFont& font) {
            return QFontMetrics(font).horizontalAdvance(TLargeText::caption(key)) <= room;
        }));
}

}  // namespace

QString ClockText(const QDateTime& now) {
    return QLocale().toString(now, QStringLiteral("ddd, d. MMM yyyy, hh:mm:ss"));
}

TfraTopBar::TfraTopBar(QWidget* parent) : TClickPanel(parent) {
    setObjectName(QStringLiteral("pnTop"));
    setFixedHeight(KioskBarHeight);
    setColour(KioskBarColour);

    lbSiteName = new QLabel(QStringLiteral("HILLTOP"), this);
    lbSiteName->setObjectName(QStringLiteral("lbSiteName"));
    lbSiteName->setTextFormat(Qt::PlainText);
    lbSiteName->setFont(KioskFont(KioskFace::ArialBlack, 43));
    lbTime = new QLabel(QStringLiteral("00:00:00"), this);
    lbTime->setObjectName(QStringLiteral("lbTime"));
    lbTime->setFont(KioskFont(KioskFace::Tahoma, 16, true));
    for (QLabel* label : {lbSiteName, lbTime}) {
        SetPaletteColour(*label, QPalette::WindowText, Qt::white);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(28, 0, 28, 0);
    layout->addWidget(lbSiteName);
    layout->addStretch(1);
    layout->addWidget(lbTime);
    connect(&TLargeText::instance(), &TLargeText::applied, this, &TfraTopBar::largeTextApplied);
}

void TfraTopBar::largeTextApplied(bool on) {
    static_cast<QBoxLayout*>(layout())->setDirection(on ? QBoxLayout::TopToBottom
                                                        : QBoxLayout::LeftToRight);
    layout()->setContentsMargins(28, on ? 4 : 0, 28, on ? 4 : 0);
    if (on) {
        setMinimumHeight(KioskBarHeight);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        setFixedHeight(KioskBarHeight);
    }
}

void TfraTopBar::setBarColour(const QColor& colour) {
    setColour(colour);
    for (QLabel* label : {lbSiteName, lbTime})
        SetPaletteColour(*label, QPalette::WindowText, CaptionColourOn(colour));
}

void TfraTopBar::setSiteName(const QString& name) {
    lbSiteName->setText(name);
}

void TfraTopBar::setTime(const QString& text) {
    lbTime->setText(text);
}

TfraBottomBar::TfraBottomBar(QWidget* parent) : TClickPanel(parent) {
    setObjectName(QStringLiteral("pnBottom"));
    setFixedHeight(KioskBarHeight);
    setColour(KioskBarColour);

    QToolButton* keys[std::size(FlatKeys)];
    for (size_t i = 0; i < std::size(FlatKeys); ++i)
        keys[i] = MakeBarButton(QString::fromLatin1(FlatKeys[i].name),
                                FlatKeys[i].art(BarIconSize, Qt::white), true, this);
    auto* cmAssistance = keys[0];
    auto* cmSpeech = keys[1];
    auto* cmLargeText = keys[2];
    auto* cmLanguage = keys[3];
    auto* cmLookup = keys[4];
    cmTopups = MakeBarButton(QStringLiteral("cmTopups"), TopupArt(BarIconSize, KioskTextColour),
                             false, this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(BarMargin, 8, BarMargin, 8);
    layout->setSpacing(BarMargin);
    MarkAssistanceKey(cmAssistance);
    layout->addWidget(cmAssistance);
    layout->addWidget(cmSpeech);
    layout->addWidget(cmLargeText);
    layout->addWidget(cmLanguage);
    layout->addStretch(1);
    layout->addWidget(cmTopups);
    layout->addWidget(cmLookup);

    connect(cmAssistance, &QToolButton::clicked, this, &TfraBottomBar::assistanceClicked);
    connect(cmSpeech, &QToolButton::clicked, this, &TfraBottomBar::speechClicked);
    connect(cmLargeText, &QToolButton::clicked, this, &TfraBottomBar::largeTextClicked);
    connect(cmLanguage, &QToolButton::clicked, this, &TfraBottomBar::languageClicked);
    connect(cmTopups, &QToolButton::clicked, this, &TfraBottomBar::topupsClicked);
    connect(cmLookup, &QToolButton::clicked, this, &TfraBottomBar::lookupClicked);
    connect(&TLargeText::instance(), &TLargeText::applied, this, &TfraBottomBar::largeTextApplied);
    KeepTranslated(this, &TfraBottomBar::retranslate);
}

// The language key is named in the language on the screen, which is the name a customer who
// reads another one looks for among the keys.
void TfraBottomBar::retranslate() {
    for (const FlatKey& key : FlatKeys) {
        auto* button = findChild<QToolButton*>(QString::fromLatin1(key.name));
        button->setText(key.caption ? tr(key.caption)
                                    : LanguageName(TCustomerLanguage::instance().code()));
        FitBarCaption(*button);
    }
    cmTopups->setText(tr("Top-Ups"));
    FitBarCaption(*cmTopups);
    sizeKeys();
}

void TfraBottomBar::largeTextApplied(bool on) {
    // The key's own face is black in the mode: its picture turns to the mode's key colour.
    cmTopups->setIcon(QIcon(TopupArt(BarIconSize, on ? HighContrast::KeyText : KioskTextColour)));
    sizeKeys();
}

// In the large text mode each key is as wide as its enlarged caption where the bar holds them
// all; where it does not (six keys, or longer words of another language), each key has its
// share of the bar by what its caption needs, and the mode fits the caption to its key, so
// every caption is shown smaller by about the same measure.
void TfraBottomBar::sizeKeys() {
    const QList<QToolButton*> keys = findChildren<QToolButton*>();
    if (!TLargeText::instance().on()) {
        for (QToolButton* key : keys) key->setFixedSize(BarButtonSize);
        return;
    }
    const QFontMetrics large(TLargeText::shown(KioskFont(KioskFace::Tahoma, CaptionPixels)));
    // The mode breaks a caption between its words: its longest word is what it needs.
    const auto ownWidth = [&](const QToolButton& key) {
        int widest = 0;
        for (const QString& word : TLargeText::caption(key).split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, large.horizontalAdvance(word));
        return std::max(BarButtonSize.width(), widest + CaptionPadding);
    };
    QList<QToolButton*> shown;
    int needed = 0;
    for (QToolButton* key : keys) {
        if (key->isHidden()) continue;
        shown << key;
        needed += ownWidth(*key);
    }
    if (shown.isEmpty()) return;
    const int room = BarWidth - 2 * BarMargin - (int(shown.size()) - 1) * BarMargin;
    for (QToolButton* key : shown) {
        key->setFixedWidth(needed <= room ? ownWidth(*key) : ownWidth(*key) * room / needed);
        TLargeText::fitCaption(*key);
    }
}

void TfraBottomBar::setBarColour(const QColor& colour) {
    setColour(colour);
    const QColor caption = CaptionColourOn(colour);
    if (caption == fCaptionColour) return;
    fCaptionColour = caption;
    for (const FlatKey& key : FlatKeys) {
        auto* button = findChild<QToolButton*>(QString::fromLatin1(key.name));
        button->setIcon(QIcon(key.art(BarIconSize, caption)));
        button->setStyleSheet(FlatKeySheet(caption));
    }
}

void TfraBottomBar::setTopupsVisible(bool visible) {
    cmTopups->setVisible(visible);
    sizeKeys();
}
