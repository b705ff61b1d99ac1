/*
 * Builds the on-screen keyboard from two equal-cell grids placed side by side: letters and symbols
 * on the left, digits on the right. addKey creates every key with the object name "key_" plus its
 * English caption, which key() looks up, and makes each key emit keyClicked with its tag and that
 * caption. The wide keys get their column spans only in Initialise, which also chooses between the
 * full layout and the keypad alone. Until Initialise runs, "←", "Space" and "Clear" each occupy a
 * single cell.
 */
#include "sale/fra_keyboard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "ui/ui_CustomerLanguage.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_KeypadNavigation.h"

namespace {

// Shares of the width: letters 77 %, keypad 23 %.
constexpr int LetterShare = 77;
// These are used as layout stretch factors, so only their ratio matters.
constexpr int KeypadShare = 23;

// Row 2 fills columns 0 to 7 and "←" takes 8 and 9 once it is spanned. Row 3 has "#" at 0, "Space"
// over columns 1 to 6, then ",", "." and "/" at 7, 8 and 9.
const char* const LetterRows[] = {"QWERTYUIOP", "ASDFGHJKL@", "ZXCVBNM?", "#"};
// Rows 0 to 2 of the keypad. Row 3 holds "Clear" over columns 0 and 1 and "0" at column 2.
const char* const KeypadRows[] = {"789", "456", "123"};

QGridLayout* MakeGrid(QWidget* owner, int columns, int rows) {
    auto* grid = new QGridLayout(owner);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(3);
    // Equal stretches keep every cell the same size, whatever the caption.
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
    for (int r = 0; r < rows; ++r) grid->setRowStretch(r, 1);
    return grid;
}

}  // namespace

TfraKeyboard::TfraKeyboard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fraKeyboard1"));
    setFont(KioskFont(KioskFace::Tahoma, 16, true));

    fLetters = new QWidget(this);
    fLetters->setObjectName(QStringLiteral("pnLetters"));
    fLetterGrid = MakeGrid(fLetters, 10, 4);
    for (int row = 0; row < 4; ++row) {
        const QString keys = QString::fromLatin1(LetterRows[row]);
        for (int column = 0; column < keys.size(); ++column)
            addKey(fLetterGrid, keys.mid(column, 1), TagCharacter, row, column);
    }
    fBackspace = addKey(fLetterGrid, QStringLiteral("\u2190"), TagBackspace, 2, 8);
    fSpace = addKey(fLetterGrid, QStringLiteral("Space"), TagSpace, 3, 1);
    addKey(fLetterGrid, QStringLiteral(","), TagCharacter, 3, 7);
    addKey(fLetterGrid, QStringLiteral("."), TagCharacter, 3, 8);
    addKey(fLetterGrid, QStringLiteral("/"), TagCharacter, 3, 9);

    fKeypad = new QWidget(this);
    fKeypad->setObjectName(QStringLiteral("pnKeypad"));
    fKeypadGrid = MakeGrid(fKeypad, 3, 4);
    for (int row = 0; row < 3; ++row) {
        const QString keys = QString::fromLatin1(KeypadRows[row]);
        for (int column = 0; column < keys.size(); ++column)
            addKey(fKeypadGrid, keys.mid(column, 1), TagCharacter, row, column);
    }
    fClear = addKey(fKeypadGrid, QStringLiteral("Clear"), TagClear, 3, 0);
    addKey(fKeypadGrid, QStringLiteral("0"), TagCharacter, 3, 2);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fLetters, LetterShare);
    layout->addWidget(fKeypad, KeypadShare);
    KeepTranslated(this, &TfraKeyboard::retranslate);
}

// The keys of words; the letters and digits stay as they are.
void TfraKeyboard::retranslate() {
    fSpace->setText(tr("Space"));
    fClear->setText(tr("Clear"));
}

QPushButton* TfraKeyboard::addKey(QGridLayout* grid, const QString& caption, int tag, int row,
                                  int column) {
    auto* key = new QPushButton(caption, grid->parentWidget());
    // For example "key_Space". The name keeps the English caption after retranslate changes the
    // text, and key() depends on that.
    key->setObjectName(QStringLiteral("key_") + caption);
    MakeKeypadKey(key);
    key->setAutoDefault(false);
    // Ignored size policies let the grid's stretches alone decide each key's size, not its
    // caption's size hint.
    key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    grid->addWidget(key, row, column);
    connect(key, &QPushButton::clicked, this,
            [this, tag, caption] { emit keyClicked(tag, caption); });
    return key;
}

void TfraKeyboard::span(QGridLayout* grid, QPushButton* key, int columns) {
    int row = 0, column = 0, rows = 0, oldColumns = 0;
    // The key's row and column are read back before it is re-added with the new span. This makes
    // span safe to repeat on each Initialise.
    grid->getItemPosition(grid->indexOf(key), &row, &column, &rows, &oldColumns);
    grid->removeWidget(key);
    grid->addWidget(key, row, column, 1, columns);
}

void TfraKeyboard::Initialise(int style) {
    span(fLetterGrid, fBackspace, 2);
    span(fLetterGrid, fSpace, 6);
    span(fKeypadGrid, fClear, 2);
    // Style 1 hides the letters and gives the keypad the whole width (stretches 0 and 100). Any
    // other style shows both at 77:23.
    fLetters->setVisible(style != 1);
    // The cast relies on the QHBoxLayout set in the constructor.
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    layout->setStretch(0, style == 1 ? 0 : LetterShare);
    layout->setStretch(1, style == 1 ? 100 : KeypadShare);
}

QPushButton* TfraKeyboard::key(const QString& caption) const {
    // findChild searches recursively, so it reaches keys inside both grid widgets.
    return findChild<QPushButton*>(QStringLiteral("key_") + caption);
}
