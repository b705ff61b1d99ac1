/*
 * Lays out a receipt as a list of fixed-height bands measured in millimetres, then either prints
 * them on a roll printer or renders them into one image. bands() builds the list. Report 1 gets a
 * header with logo and site lines, one detail band per sale row, and a summary with totals. Any
 * other report gets a heading and one band per card-copy line. Each band's draw closure places its
 * elements through TBandCanvas, which turns millimetres into device dots offset by the current
 * band top. Printer lookup and printer-state reading go through replaceable function holders that
 * fall back to the Qt print system. PrintReceipt sends reports 1 and 2 as separate jobs, writing
 * PDF files when no printer name resolves.
 */
#include "payment/fm_receipt.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <stdexcept>

#include "app/uClock.h"
#include "app/uFiles.h"
#include "app/uLog.h"
#include "app/uSiteDetails.h"
#include "db/fbQuery.h"
#include "payment/uPaymentJournal.h"
#include "shop/uKioskActivity.h"
#include "ui/AdvDialogs.h"
#include "ui/ui_Fonts.h"

namespace {

// render() uses only the width; in print() the height, less the margins, is the point past which
// bands move to a new page.
constexpr QSizeF PaperMm{79, 999};
const QMarginsF MarginsMm{2, 5, 0, 10};  // left, top, right, bottom
constexpr double BandWidthMm = 74.9;     // the width the bands' centred labels span
constexpr double DetailHeightMm = 3.2;

// The style hint lets Qt fall back to a monospace or sans-serif family when the kiosk face is not
// installed.
QFont ReportFont(KioskFace face, double points, bool bold = false, bool italic = false) {
    QFont font(KioskFamily(face));
    font.setStyleHint(face == KioskFace::LucidaSansTypewriter ? QFont::Monospace
                                                              : QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont Mono(double points, bool bold = false) {
    return ReportFont(KioskFace::LucidaSansTypewriter, points, bold);
}
QFont Arial(double points, bool bold = false, bool italic = false) {
    return ReportFont(KioskFace::Arial, points, bold, italic);
}

// Draws on a page in millimetres from the printable area's top left corner; the bands place
// their elements through it.
class TBandCanvas {
public:
    // Dots per millimetre for each axis; both callers pass the same value for the two axes,
    // derived from one resolution divided by 25.4.
    TBandCanvas(QPainter& painter, double dotsPerMmX, double dotsPerMmY)
        : p_(painter), dotsX_(dotsPerMmX), dotsY_(dotsPerMmY) {}

    // Every y position is offset by this value, so it must be set before each band's draw.
    void setBandTop(double mm) { top_ = mm; }

    // Text whose box starts at left/top (mm, in the band) and ends at right; the alignment
    // places it in the box.
    void text(double left, double top, double right, const QFont& font, Qt::Alignment align,
              const QString& text) {
        p_.setFont(font);
        // The box is one line of the font tall, measured on the painter's device so the point size
        // matches its resolution. TextDontClip lets text that overruns the box still show in full.
        const double height = QFontMetricsF(font, p_.device()).height();
        p_.drawText(QRectF(x(left), y(top), x(right) - x(left), height),
                    int(align | Qt::AlignTop) | Qt::TextDontClip, text);
    }
    void leftText(double left, double top, const QFont& font, const QString& s) {
        // The box runs from left to 76.9 mm, so only the start of the text is fixed.
        text(left, top, BandWidthMm + 2, font, Qt::AlignLeft, s);
    }
    void rightText(double right, double top, const QFont& font, const QString& s) {
        // The box starts at 0, so the text's right edge lands on right; amounts drawn with right
        // 71.7 all end at 71.7 mm.
        text(0, top, right, font, Qt::AlignRight, s);
    }
    void centredText(double top, const QFont& font, const QString& s) {
        // Centred over 0 to 74.9 mm, so the centre is at 37.45 mm.
        text(0, top, BandWidthMm, font, Qt::AlignHCenter, s);
    }
    // A picture fitted into the square, keeping its shape, centred.
    void picture(const QRectF& mm, const QImage& image) {
        // A logo that was missing or failed to load draws nothing.
        if (image.isNull()) return;
        const QRectF box(x(mm.left()), y(mm.top()), mm.width() * dotsX_, mm.height() * dotsY_);
        QSizeF size = image.size();
        // For example, a 200 x 100 image in a 16.9 mm square at 8 dots/mm (135.2 dots) scales to
        // 135.2 x 67.6 and is then centred vertically in the square.
        size.scale(box.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(box.center());
        p_.drawImage(target, image);
    }

private:
    double x(double mm) const { return mm * dotsX_; }
    // Only y adds the band top. At 600 dpi (about 23.62 dots/mm), 0 mm in a band whose top is 50.3
    // mm lands at about 1188 dots.
    double y(double mm) const { return (top_ + mm) * dotsY_; }

    QPainter& p_;
    double dotsX_, dotsY_;
    double top_ = 0;
};

std::function<TPrinterDirectory()>& PrinterDirectory() {
    // Empty until SetPrinterDirectory assigns it; a function-local static keeps one holder for the
    // whole program.
    static std::function<TPrinterDirectory()> directory;
    return directory;
}

TPrinterDirectory InstalledPrinters() {
    // A set function replaces the print system's answer entirely.
    if (PrinterDirectory()) return PrinterDirectory()();
    return {QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()};
}

void SetUp(QPrinter& printer, const QString& docName) {
    printer.setPageLayout(TfmReceipt::PageLayout());
    // With fullPage off, the painter's origin is the printable area's top left, inside the
    // margins, which is where TBandCanvas measures from.
    printer.setFullPage(false);
    printer.setCopyCount(1);
    printer.setDocName(docName);
}

}  // namespace

// A band: its height and what it draws, at the band's top.
struct TfmReceipt::Band {
    double heightMm;
    // Some closures hold this and a reference to fReceipt.labels, so the bands must not be drawn
    // after the form is gone.
    std::function<void(TBandCanvas&)> draw;
};

TfmReceipt::TfmReceipt(TReceipt receipt, const QString& logoPath) : fReceipt(std::move(receipt)) {
    // Only a regular file is tried; directories and missing paths leave the image null.
    if (QFileInfo(logoPath).isFile()) QRImage1.load(logoPath);  // a bad file leaves it empty
}

QPageLayout TfmReceipt::PageLayout() {
    // ExactMatch keeps the custom roll size instead of letting Qt snap it to a standard paper
    // size.
    return QPageLayout(QPageSize(PaperMm, QPageSize::Millimeter, QStringLiteral("Receipt roll"),
                                 QPageSize::ExactMatch),
                       QPageLayout::Portrait, MarginsMm, QPageLayout::Millimeter);
}

std::vector<TfmReceipt::Band> TfmReceipt::bands(int report) const {
    std::vector<Band> result;
    const TReceiptLabels& l = fReceipt.labels;
    // Report 1 is the sale; every other value yields the card copy.
    if (report == 1) {
        result.push_back({50.3, [this, &l](TBandCanvas& c) {
                              c.picture(QRectF(4.8, 6.1, 16.9, 16.9), QRImage1);
                              c.leftText(25.4, 5.6, Arial(18, true, true),
                                         QStringLiteral("Hilltop"));
                              // The reprint banner is drawn only when the label is set.
                              if (!l.reprint.isEmpty())
                                  c.centredText(0.5, Arial(12, true), l.reprint);
                              c.centredText(23.5, Arial(12, true), l.site1);
                              c.centredText(29.9, Arial(12, true), l.site2);
                              c.centredText(36.2, Arial(12), l.phone);
                              // The currency label is centred between 62.2 and 71.2 mm, over the
                              // amount column that ends at 71.7 mm.
                              c.text(62.2, 41.8, 62.2 + 9, Arial(12), Qt::AlignHCenter, l.currency);
                          }});
        const TMemTable& rows = fReceipt.cdsReceipt;
        for (int row = 0; row < rows.rowCount(); ++row) {
            // Product and amount are copied into the closure, so the band does not read the table
            // after bands() returns.
            const QString product = rows.value(row, QStringLiteral("PRODUCT")).toString();
            const QString amount = ReceiptAmountText(rows.value(row, QStringLiteral("VALUE")));
            result.push_back({DetailHeightMm, [product, amount](TBandCanvas& c) {
                                  c.leftText(2.6, 0, Mono(8), product);
                                  c.rightText(71.7, 0, Mono(8), amount);
                              }});
        }
        result.push_back(
            {47.4, [this, &l](TBandCanvas& c) {
                 c.rightText(71.2, 3.7, Mono(8), QStringLiteral("-------------"));
                 // Marked for the translation tools and handed to ReceiptText together with the
                 // receipt.
                 c.leftText(2.6, 7.1, Mono(10, true),
                            ReceiptText(fReceipt, QT_TRANSLATE_NOOP("TReceipt", "TOTAL")));
                 c.rightText(71.7, 7.1, Mono(10, true), l.total);
                 c.leftText(2.6, 13.2, Mono(8),
                            ReceiptText(fReceipt, QT_TRANSLATE_NOOP("TReceipt", "Paid By Card")));
                 c.rightText(71.7, 13.2, Mono(8), l.paidByCard);
                 c.leftText(2.6, 24.6, Mono(8),
                            QStringLiteral("---------------------------------------"));
                 c.leftText(2.6, 28.1, Arial(8), l.timestamp);
                 c.centredText(
                     34.9, Arial(8),
                     ReceiptText(fReceipt, QT_TRANSLATE_NOOP("TReceipt", "Thank you for calling")));
                 c.centredText(39.4, Arial(8), l.vatNo);
             }});
    } else {
        result.push_back(
            {8.5, [this](TBandCanvas& c) {
                 c.centredText(
                     2.1, Mono(10, true),
                     ReceiptText(fReceipt,
                                 QT_TRANSLATE_NOOP("TReceipt", "CARD PAYMENT - CUSTOMER COPY")));
             }});
        const TMemTable& lines = fReceipt.cdsCCCopy;
        for (int row = 0; row < lines.rowCount(); ++row) {
            // Each LINE row becomes one 3.2 mm band.
            const QString line = lines.value(row, QStringLiteral("LINE")).toString();
            result.push_back(
                {DetailHeightMm, [line](TBandCanvas& c) { c.leftText(2.6, 0, Mono(8), line); }});
        }
    }
    return result;
}

void TfmReceipt::print(QPrinter& printer, int report) const {
    QPainter painter;
    // If the painter cannot start, a runtime_error is thrown naming the output file for a PDF job,
    // otherwise the printer.
    if (!painter.begin(&printer))
        throw std::runtime_error(QStringLiteral("The receipt could not be printed on %1.")
                                     .arg(printer.outputFileName().isEmpty()
                                              ? printer.printerName()
                                              : printer.outputFileName())
                                     .toStdString());
    // The paint rectangle excludes the margins, so its height is 999 - 5 - 10 = 984 mm.
    const QRectF page = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    TBandCanvas canvas(painter, printer.resolution() / 25.4, printer.resolution() / 25.4);
    double top = 0;
    for (const Band& band : bands(report)) {
        // A band that does not fit goes to the next page, as the roll is cut there.
        if (top > 0 && top + band.heightMm > page.height()) {
            printer.newPage();
            top = 0;
        }
        canvas.setBandTop(top);
        band.draw(canvas);
        top += band.heightMm;
    }
    painter.end();
}

QImage TfmReceipt::render(int report, int dpi) const {
    // The bands are built once, so the image is sized from the very bands it draws.
    const std::vector<Band> all = bands(report);
    double height = 0;
    for (const Band& band : all) height += band.heightMm;
    const double dotsPerMm = dpi / 25.4;
    // The width is the full 79 mm roll, margins included. At 203 dpi (about 7.992 dots/mm) that is
    // qRound(631.38) = 631 pixels.
    QImage image(qRound(PaperMm.width() * dotsPerMm),
                 qRound((MarginsMm.top() + height + MarginsMm.bottom()) * dotsPerMm),
                 QImage::Format_RGB32);
    // Stores the resolution in the image, for example 7992 dots per metre at 203 dpi.
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    // A Format_RGB32 image starts uninitialised, so it is filled white first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Shifts the origin by the left and top margins, standing in for the printable area that
    // print() gets from the printer.
    painter.translate(MarginsMm.left() * dotsPerMm, MarginsMm.top() * dotsPerMm);
    TBandCanvas canvas(painter, dotsPerMm, dotsPerMm);
    double top = 0;
    for (const Band& band : all) {
        canvas.setBandTop(top);
        band.draw(canvas);
        top += band.heightMm;
    }
    return image;
}

QString ReceiptPrinterName(const TPrinterDirectory& printers, const QString& wanted) {
    const int found = FindPrinter(printers.names, wanted);
    // A negative index means no installed printer matched, so the default is used; an empty
    // default leaves no printer.
    return found >= 0 ? printers.names.at(found) : printers.defaultName;
}

void SetPrinterDirectory(std::function<TPrinterDirectory()> directory) {
    // Assigning an empty function makes InstalledPrinters query the print system again.
    PrinterDirectory() = std::move(directory);
}

namespace {

std::function<TPrinterState(const QString&)>& PrinterStateReader() {
    static std::function<TPrinterState(const QString&)> reader;
    return reader;
}

}  // namespace

void SetPrinterStateReader(std::function<TPrinterState(const QString&)> reader) {
    PrinterStateReader() = std::move(reader);
}

bool ReceiptPrinterReady(fb::Connection& conx) {
    fb::Query q(conx);
    // The wanted name comes from the site details, resolved against the installed printers the
    // same way PrintReceipt resolves them.
    const QString queue = ReceiptPrinterName(InstalledPrinters(), LoadSiteDetails(q).printerName);
    const TPrinterState state =
        PrinterStateReader() ? PrinterStateReader()(queue) : ReadPrinterState(queue);
    // The problem is stored before the check, so the kiosk state reflects each read, whether or
    // not the printer is ready.
    TKioskActivity::instance().setPrinterProblem(state.problem);
    if (state.canPrint()) return true;
    WriteLog(QStringLiteral("The receipt printer %1 cannot print: %2").arg(queue, state.problem),
             0);
    ShowInformation(ReceiptPrinterProblemText(state));
    return false;
}

QStringList PrintReceipt(fb::Connection& conx, int salesId, const QString& appFolder,
                         const QString& dataFolder, bool reprint, const QString& language) {
    const TfmReceipt form(BuildReceipt(conx, salesId, reprint, language),
                          IncludeSlash(appFolder) + QStringLiteral("hilltop.jpg"));
    const QString printerName = ReceiptPrinterName(InstalledPrinters(), form.receipt().printerName);
    // One stamp is shared by both jobs, so their names differ only by title.
    const QString stamp = Clock::instance().now().toString(QStringLiteral("yyyyMMddhhmmss"));

    QStringList jobs;
    for (const auto& [report, title] :
         {std::pair{1, QStringLiteral("Receipt")}, std::pair{2, QStringLiteral("Card copy")}}) {
        // For sale 42 reprinted, this gives "Reprint Receipt 42 " followed by the stamp; without a
        // reprint the prefix is empty.
        const QString docName = QStringLiteral("%1%2 %3 %4")
                                    .arg(reprint ? QStringLiteral("Reprint ") : QString(), title)
                                    .arg(salesId)
                                    .arg(stamp);
        if (printerName.isEmpty()) {
            // No printer to use: the job is kept as the PDF file it would have printed.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            // Spaces become hyphens in the file name, for example "Card-copy-42-" plus the stamp
            // plus ".pdf".
            const QString file = IncludeSlash(dataFolder) + QStringLiteral("Printed/") +
                                 QString(docName).replace(u' ', u'-') + QStringLiteral(".pdf");
            IncludeSlash(QFileInfo(file).path(), true);
            printer.setOutputFileName(file);
            SetUp(printer, docName);
            form.print(printer, report);
            jobs << file;
        } else {
            QPrinter printer(QPrinterInfo::printerInfo(printerName), QPrinter::HighResolution);
            SetUp(printer, docName);
            form.print(printer, report);
            // When both jobs print, the list holds the printer's name twice.
            jobs << printerName;
        }
    }
    return jobs;
}

void ReprintLastReceipt(fb::Connection& conx, const QString& appFolder, const QString& dataFolder) {
    const int sale = TPaymentJournal(conx).lastPaidSale();
    // A value of zero or below means the journal has no paid sale.
    if (sale <= 0) {
        ShowInformation(QStringLiteral("There is no paid sale to reprint."));
        return;
    }
    // The language is left out, so staff reprints use the English default.
    PrintReceipt(conx, sale, appFolder, dataFolder, true);
}
