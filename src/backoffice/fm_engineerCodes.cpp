/*
 * Lays out a sheet holding the kiosk's two engineer codes, each as a caption, a barcode from
 * Code128Widths and the code in text. It prints the sheet to a named printer or to a PDF file.
 * TSheetPen works in millimetres and moves a running y down after each line or barcode, so draw
 * only chooses the order and the gaps. print picks the device, uses the receipt's page layout and
 * hands draw the device's dots per millimetre.
 */
#include "backoffice/fm_engineerCodes.h"

#include <QPainter>
#include <QPrinter>
#include <stdexcept>

#include "app/uCode128.h"
#include "payment/fm_receipt.h"
#include "ui/ui_Fonts.h"

namespace {

// Narrow enough for a 16-character code on the 77 mm the roll prints, wide enough for any
// handheld scanner.
constexpr double kModuleMm = 0.3;
constexpr double kBarHeightMm = 15;
constexpr double kQuietZoneMm = 4;

constexpr double kTextWidthMm = 75;

QFont SheetFont(double points, bool bold = false) {
    QFont font(KioskFamily(KioskFace::Arial));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Millimetres on a painter's device.
struct TSheetPen {
    QPainter& painter;
    double dotsPerMm;
    double y = 0;  // where the next line starts, in mm

    QRectF mm(double x, double top, double width, double height) const {
        return {x * dotsPerMm, top * dotsPerMm, width * dotsPerMm, height * dotsPerMm};
    }
    void skip(double heightMm) { y += heightMm; }
    void line(const QString& text, const QFont& font) {
        painter.setFont(font);
        // The 100 mm height is only room to measure in; y then moves down by the height the
        // wrapped text really takes.
        const QRectF box = mm(0, y, kTextWidthMm, 100);
        const int flags = Qt::AlignLeft | Qt::TextWordWrap;
        y += painter.boundingRect(box, flags, text).height() / dotsPerMm;
        painter.drawText(box, flags, text);
    }
    void barcode(const QString& code) {
        double x = kQuietZoneMm;
        bool bar = true;
        // The widths are read in turn as bar, space, bar and so on, in modules; only bars are
        // filled, and spaces just move x. A width of 2 is 0.6 mm.
        for (const int width : Code128Widths(code)) {
            if (bar) painter.fillRect(mm(x, y, width * kModuleMm, kBarHeightMm), Qt::black);
            x += width * kModuleMm;
            bar = !bar;
        }
        y += kBarHeightMm;
    }
};

}  // namespace

void TEngineerCodeSheet::draw(QPainter& painter, double dotsPerMm) const {
    TSheetPen pen{painter, dotsPerMm};
    pen.line(QStringLiteral("This kiosk's engineer codes"), SheetFont(11, true));
    pen.line(QStringLiteral("Keep this sheet safe: whoever scans a code opens its page. "
                            "./kiosk install --new-codes replaces them."),
             SheetFont(8));
    const struct {
        const char* caption;
        const QString& code;
    } codes[] = {{"Manager page, every right", managerCode}, {"Engineer page", engineerCode}};
    for (const auto& c : codes) {
        pen.skip(4);
        pen.line(QString::fromLatin1(c.caption), SheetFont(9, true));
        pen.skip(1);
        pen.barcode(c.code);
        pen.skip(0.5);
        pen.line(c.code, SheetFont(9));
    }
}

void TEngineerCodeSheet::print(const QString& target) const {
    QPrinter printer(QPrinter::HighResolution);
    // A target ending in .pdf, in any case, is written as a file; anything else is taken as a
    // printer's name.
    if (target.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
    } else {
        printer.setPrinterName(target);
    }
    printer.setPageLayout(TfmReceipt::PageLayout());
    printer.setDocName(QStringLiteral("Engineer codes"));
    QPainter painter;
    // Both failures are thrown as one error that names the target.
    if (!printer.isValid() || !painter.begin(&printer))
        throw std::runtime_error(
            QStringLiteral("Cannot print the engineer codes on %1").arg(target).toStdString());
    // resolution is in dots per inch, and there are 25.4 mm to the inch: 1200 dpi gives about 47.2
    // dots per mm.
    draw(painter, printer.resolution() / 25.4);
    painter.end();
}
