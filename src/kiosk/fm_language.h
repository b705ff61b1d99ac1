#pragma once

#include <QString>
#include <optional>

#include "ui/fm_baseDialog.h"

class QPushButton;

// The language key's dialog: one key for each language, named in itself, the one on the screen
// marked, and Cancel.
class TfmLanguage : public TfmBaseDialog {
    Q_OBJECT
public:
    explicit TfmLanguage(QWidget* parent = nullptr);

    // The language chosen; none after Cancel.
    std::optional<QString> chosen() const { return fChosen; }

private:
    std::optional<QString> fChosen;
};

// Asks for the customer's language; none when the customer cancelled.
std::optional<QString> ChooseLanguage(QWidget* parent = nullptr);
