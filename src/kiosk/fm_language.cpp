/*
 * Builds the language dialog as a column of full-width keys, one per kiosk language and Cancel
 * last, sized to fill the client area below the header. A language key stores its code and closes
 * the dialog with OK; Cancel closes it with nothing stored. ChooseLanguage runs the dialog modally
 * and returns what was stored.
 */
#include "kiosk/fm_language.h"

#include <QPushButton>

#include "app/uLanguages.h"
#include "ui/AdvDialogs.h"
#include "ui/ui_CustomerLanguage.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_KeypadNavigation.h"

namespace {

constexpr int Margin = 16;
constexpr int Gap = 6;

}  // namespace

TfmLanguage::TfmLanguage(QWidget* parent) : TfmBaseDialog(parent) {
    setObjectName(QStringLiteral("fmLanguage"));
    setHeaderCaption(tr("Language"));
    QWidget* client = clientArea();
    const QString current = TCustomerLanguage::instance().code();
    const auto& languages = KioskLanguages();
    const int rows = static_cast<int>(languages.size()) + 1;  // and Cancel
    const int top = HeaderHeight + Gap;
    // The space below the header and above the bottom margin, less the gaps between rows, is split
    // evenly. With three languages there are four rows and three gaps of 6; integer division drops
    // any remainder.
    const int height = (ClientSize.height() - top - Margin - (rows - 1) * Gap) / rows;
    const int width = ClientSize.width() - 2 * Margin;

    int y = top;
    // y is captured by reference and advanced after each key, so keys stack in creation order.
    const auto addKey = [&](const QString& name, const QString& caption) {
        auto* key = new QPushButton(caption, client);
        key->setObjectName(name);
        key->setFont(KioskFont(KioskFace::Tahoma, 18, true));
        key->setAutoDefault(false);
        key->setGeometry(Margin, y, width, height);
        MakeKeypadKey(key);
        y += height + Gap;
        return key;
    };
    for (const TKioskLanguage& language : languages) {
        QPushButton* key = addKey(QStringLiteral("cmLanguage_") + language.code, language.name);
        // Each name is read in its own language by a screen reader.
        key->setAccessibleName(language.name);
        key->setCheckable(true);
        key->setChecked(language.code == current);
        // The code is captured by value, so each key keeps its own language after the loop moves
        // on.
        connect(key, &QPushButton::clicked, this, [this, code = language.code] {
            fChosen = code;
            done(mrOk);
        });
    }
    QPushButton* cancel = addKey(QStringLiteral("cmCancel"), tr("Cancel"));
    MarkEscapeKey(cancel);
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

std::optional<QString> ChooseLanguage(QWidget* parent) {
    TfmLanguage dialog(parent);
    dialog.exec();
    return dialog.chosen();
}
