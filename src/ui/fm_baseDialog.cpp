/*
 * Builds the common frame of the kiosk dialogs and keeps it sized to the large text mode. The
 * constructor stacks a border panel, the client panel, the scan buffer with its end-scan button,
 * and the header over them, then takes the branding colour. showEvent and the TLargeText applied
 * signal both feed scaleTo, which resizes the client and its direct children by the ratio of the
 * new scale to the current one.
 */
#include "ui/fm_baseDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/uGlobals.h"
#include "ui/ui_Colours.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_LargeText.h"
#include "ui/ui_ScanPoint.h"
#include "ui/ui_Window.h"

namespace {

const QColor BorderColour(96, 108, 124);

}  // namespace

const QColor TfmBaseDialog::StoredHeaderColour(72, 97, 138);

TfmBaseDialog::TfmBaseDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("fmBaseDialog"));
    // The client plus the border on every side gives 355 + 2 + 2 by 458 + 2 + 2, which is 359 x
    // 462.
    setFixedSize(ClientSize.grownBy({BorderWidth, BorderWidth, BorderWidth, BorderWidth}));
    setFont(KioskFont(KioskFace::Tahoma, 11));
    SetPaletteColour(*this, QPalette::Window, BorderColour);
    setAutoFillBackground(true);
    // The border is a panel of its own under the client, the size of the dialog: drawn inside
    // the scaled view of a screen smaller than the design, a window shows its children but not
    // its own background.
    fBorder = new QWidget(this);
    fBorder->setObjectName(QStringLiteral("pnBorder"));
    fBorder->setGeometry(rect());
    SetPaletteColour(*fBorder, QPalette::Window, BorderColour);
    fBorder->setAutoFillBackground(true);
    fBorder->setAttribute(Qt::WA_TransparentForMouseEvents);

    fClient = new QWidget(this);
    fClient->setObjectName(QStringLiteral("client"));
    // The client is offset by the border width, so the border panel beneath shows as a 2-pixel
    // frame around it.
    fClient->setGeometry(QRect(QPoint(BorderWidth, BorderWidth), ClientSize));
    SetPaletteColour(*fClient, QPalette::Window, ButtonFaceColour());
    fClient->setAutoFillBackground(true);

    ebScanBuffer = new QLineEdit(fClient);
    ebScanBuffer->setObjectName(QStringLiteral("ebScanBuffer"));
    ebScanBuffer->setGeometry(296, 25, 57, 21);
    MarkScanBuffer(*ebScanBuffer);

    cmEndScan = new QPushButton(QStringLiteral("X"), fClient);
    cmEndScan->setObjectName(QStringLiteral("cmEndScan"));
    cmEndScan->setGeometry(116, 21, 75, 25);
    cmEndScan->setDefault(true);
    cmEndScan->setFocusPolicy(Qt::NoFocus);  // the scan buffer keeps the keyboard
    MarkScanPoint(*cmEndScan);

    pnHeader = new QLabel(fClient);
    pnHeader->setObjectName(QStringLiteral("pnHeader"));
    pnHeader->setGeometry(0, 0, ClientSize.width(), HeaderHeight);
    pnHeader->setAlignment(Qt::AlignCenter);
    pnHeader->setFont(KioskFont(KioskFace::Tahoma, 16, true));
    pnHeader->setAutoFillBackground(true);
    SetPaletteColour(*pnHeader, QPalette::Window, StoredHeaderColour);
    SetPaletteColour(*pnHeader, QPalette::WindowText, Qt::white);
    pnHeader->raise();  // hides the scan buffer and its button

    // The scanner types into whichever widget has the focus, so the scan buffer takes it before
    // the dialog is first shown.
    ebScanBuffer->setFocus();
    CentreOnScreen(*this);
    FormCreate();
    // The connection ends with the dialog, since the dialog is its context object, and a mode
    // switched while the dialog is open rescales it at once.
    connect(&TLargeText::instance(), &TLargeText::applied, this,
            [this](bool on) { scaleTo(on ? TLargeText::Scale : 1); });
}

void TfmBaseDialog::resizeEvent(QResizeEvent* event) {
    fBorder->setGeometry(rect());
    QDialog::resizeEvent(event);
}

void TfmBaseDialog::showEvent(QShowEvent* event) {
    // The constructor lays everything out at scale 1, so a dialog created while the large text
    // mode is on first grows here.
    scaleTo(TLargeText::instance().on() ? TLargeText::Scale : 1);
    QDialog::showEvent(event);
}

void TfmBaseDialog::scaleTo(double scale) {
    // A show or signal with the scale already in place moves nothing, not even the dialog's
    // position on the screen.
    if (scale == fScale) return;
    // Each step is the ratio of the new scale to the old. Going from 1 to 1.5 gives 1.5, turning
    // the client's 355 x 458 into 533 x 687 (532.5 rounded). Going back gives about 0.667, which
    // returns it to 355 x 458.
    const double by = scale / fScale;
    fScale = scale;
    const auto scaled = [by](const QRect& r) {
        return QRect(qRound(r.x() * by), qRound(r.y() * by), qRound(r.width() * by),
                     qRound(r.height() * by));
    };
    const QSize client = scaled(QRect(QPoint(), fClient->size())).size();
    setFixedSize(client.grownBy({BorderWidth, BorderWidth, BorderWidth, BorderWidth}));
    fClient->resize(client);
    // Only direct children of the client are moved and resized; controls nested inside them keep
    // their geometry relative to their own parent.
    for (QWidget* control : fClient->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->setGeometry(scaled(control->geometry()));
    CentreOnScreen(*this);
}

void TfmBaseDialog::FormCreate() {
    if (BrandingColour == NoBrandingColour) return;
    const QColor colour = WinColour(BrandingColour);
    SetPaletteColour(*pnHeader, QPalette::Window, colour);
    // The caption reads on whatever colour the site chose.
    SetPaletteColour(*pnHeader, QPalette::WindowText, CaptionColourOn(colour));
}

void TfmBaseDialog::setHeaderCaption(const QString& caption) {
    pnHeader->setText(caption);
}

// Enter only ever ends a scan, and Escape is ignored: a dialog closes through its own buttons.
void TfmBaseDialog::keyPressEvent(QKeyEvent* event) {
    // Escape is accepted here, so QDialog never sees it and does not reject the dialog.
    switch (event->key()) {
        case Qt::Key_Escape:
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (cmEndScan->isEnabled()) cmEndScan->click();
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}
