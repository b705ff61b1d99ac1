/*
 * Draws the kiosk's button pictures in code. Square pictures go through DrawArt, which hands each
 * painting lambda a painter scaled so the 100 x 100 design space fills the requested size. Stroke
 * supplies rounded pens whose widths grow with that scale. ScanArt draws straight in pixels at any
 * width and height. The drawArc angles are in sixteenths of a degree, counted counterclockwise
 * from three o'clock.
 */
#include "ui/fm_mainArt.h"

#include <QPainter>
#include <QPainterPath>

QPixmap DrawArt(int size, const std::function<void(QPainter&)>& paint) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // For example, a size of 48 gives a factor of 0.48, so a ring of radius 42 is drawn with a
    // radius of 20.16 pixels.
    painter.scale(size / 100.0, size / 100.0);
    paint(painter);
    return pixmap;
}

// The width is in the painter's units, so inside DrawArt a width of 7 is seven hundredths of the
// picture.
QPen Stroke(const QColor& colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPixmap AssistanceArt(int size, const QColor& colour) {
    return DrawArt(size, [&](QPainter& p) {
        // A raised hand inside a ring: "help is on its way".
        p.setPen(Stroke(colour, 7));
        p.setBrush(Qt::NoBrush);
        // A radius of 42 plus half the 7-unit pen reaches 45.5 from the centre, so the ring stays
        // between 4.5 and 95.5 and is not clipped.
        p.drawEllipse(QPointF(50, 50), 42, 42);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(50, 30), 9, 9);
        QPainterPath body;
        body.moveTo(36, 78);
        body.lineTo(38, 50);
        body.quadTo(50, 42, 62, 50);
        body.lineTo(64, 78);
        body.closeSubpath();
        p.drawPath(body);
    });
}

QPixmap SpeechArt(int size, const QColor& colour) {
    return DrawArt(size, [&](QPainter& p) {
        // A loudspeaker with two waves of sound.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        QPainterPath speaker;
        speaker.moveTo(12, 38);
        speaker.lineTo(30, 38);
        speaker.lineTo(52, 18);
        speaker.lineTo(52, 82);
        speaker.lineTo(30, 62);
        speaker.lineTo(12, 62);
        speaker.closeSubpath();
        p.drawPath(speaker);
        p.setPen(Stroke(colour, 7));
        p.setBrush(Qt::NoBrush);
        // Both arcs run from -60° through 120°, the right-hand side of ellipses centred at x 60
        // and x 69, so the waves bulge to the right, away from the speaker.
        p.drawArc(QRectF(50, 34, 20, 32), -60 * 16, 120 * 16);
        p.drawArc(QRectF(50, 20, 38, 60), -60 * 16, 120 * 16);
    });
}

QPixmap LargeTextArt(int size, const QColor& colour) {
    return DrawArt(size, [&](QPainter& p) {
        // A small and a large letter A.
        p.setPen(Stroke(colour, 7));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{{8, 84}, {26, 40}, {44, 84}});
        p.drawLine(QPointF(15, 68), QPointF(37, 68));
        p.setPen(Stroke(colour, 10));
        p.drawPolyline(QPolygonF{{46, 88}, {70, 14}, {94, 88}});
        p.drawLine(QPointF(55, 62), QPointF(85, 62));
    });
}

QPixmap TopupArt(int size, const QColor& colour) {
    return DrawArt(size, [&](QPainter& p) {
        // A mobile phone with a plus on its screen.
        p.setPen(Stroke(colour, 6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(28, 8, 44, 84), 8, 8);
        p.drawLine(QPointF(44, 80), QPointF(56, 80));
        p.setPen(Stroke(colour, 8));
        p.drawLine(QPointF(50, 30), QPointF(50, 58));
        p.drawLine(QPointF(36, 44), QPointF(64, 44));
    });
}

QPixmap FindArt(int size, const QColor& colour) {
    return DrawArt(size, [&](QPainter& p) {
        // A magnifying glass.
        p.setPen(Stroke(colour, 9));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(42, 42), 26, 26);
        p.setPen(Stroke(colour, 14));
        p.drawLine(QPointF(62, 62), QPointF(86, 86));
    });
}

QPixmap LanguageArt(int size, const QColor& colour) {
    return DrawArt(size, [&](QPainter& p) {
        // A globe: its outline, the equator and two meridians.
        p.setPen(Stroke(colour, 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(50, 50), 40, 40);
        p.drawEllipse(QPointF(50, 50), 17, 40);
        p.drawLine(QPointF(10, 50), QPointF(90, 50));
        // From 200° through 140° is the lower part of an ellipse centred at y 22, reaching down to
        // y 42. The next arc is the upper part of one centred at y 78, reaching up to y 58.
        // Together they make two curves bowing toward the equator.
        p.drawArc(QRectF(18, 2, 64, 40), 200 * 16, 140 * 16);
        p.drawArc(QRectF(18, 58, 64, 40), 20 * 16, 140 * 16);
    });
}

QPixmap BasketArt(int size, const QColor& colour) {
    return DrawArt(size, [&](QPainter& p) {
        // A shopping basket with its handle.
        p.setPen(Stroke(colour, 7));
        p.setBrush(Qt::NoBrush);
        // The upper half of a circle centred at (50, 34) with radius 24 forms the handle, and its
        // ends stop just above the basket's rim at y 38.
        p.drawArc(QRectF(26, 10, 48, 48), 0, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        QPainterPath basket;
        basket.moveTo(8, 38);
        basket.lineTo(92, 38);
        basket.lineTo(80, 90);
        basket.lineTo(20, 90);
        basket.closeSubpath();
        p.drawPath(basket);
        p.setPen(Stroke(Qt::white, 5));
        for (const qreal x : {34.0, 50.0, 66.0}) p.drawLine(QPointF(x, 50), QPointF(x, 80));
    });
}

QPixmap ScanArt(int width, int height, const QColor& colour, const QColor& beam) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Bars of a barcode: a fixed pattern of widths, scaled to the picture.
    static const int pattern[] = {3, 1, 1, 2, 1, 1, 3, 2, 1, 1, 2, 3, 1, 1, 2,
                                  1, 1, 3, 1, 2, 2, 1, 1, 1, 3, 1, 2, 1, 1, 3};
    int units = 0;
    // Each bar takes its width plus one unit of gap. The 30 widths add up to 49, so units comes to
    // 79, and a picture 316 pixels wide gets 4 pixels per unit.
    for (const int w : pattern) units += w + 1;
    const qreal unit = qreal(width) / units;
    qreal x = 0;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (const int w : pattern) {
        // The bars cover the middle 80% of the height, from 10% to 90%.
        p.drawRect(QRectF(x, height * 0.1, w * unit, height * 0.8));
        x += (w + 1) * unit;
    }
    // The scanner's red line across the middle.
    p.setPen(QPen(beam, std::max(2.0, height * 0.04), Qt::SolidLine, Qt::RoundCap));
    // The last bar's trailing gap is the final unit, so the bars end at width - unit, which is
    // also where the beam ends.
    p.drawLine(QPointF(-2 + unit, height / 2.0), QPointF(width - unit, height / 2.0));
    return pixmap;
}

QPixmap ConfirmArt(int size, const QColor& colour) {
    return DrawArt(size, [&](QPainter& p) {
        // A tick in a filled disc.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(50, 50), 46, 46);
        p.setPen(Stroke(Qt::white, 12));
        p.drawPolyline(QPolygonF({QPointF(27, 52), QPointF(43, 68), QPointF(74, 34)}));
    });
}

QPixmap BackArt(int size, const QColor& colour) {
    return DrawArt(size, [&](QPainter& p) {
        // An arrow turning back, in a filled disc.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(50, 50), 46, 46);
        p.setPen(Stroke(Qt::white, 10));
        p.setBrush(Qt::NoBrush);
        // The right half of a circle of radius 20 centred at (54, 50) joins the straight lines at
        // y 30 and y 70, and the arrowhead sits on the left end of the top line.
        p.drawArc(QRectF(34, 30, 40, 40), -90 * 16, 180 * 16);
        p.drawLine(QPointF(54, 70), QPointF(40, 70));
        p.drawLine(QPointF(54, 30), QPointF(28, 30));
        p.drawPolyline(QPolygonF({QPointF(38, 19), QPointF(27, 30), QPointF(38, 41)}));
    });
}

QPixmap CancelArt(int size, const QColor& colour) {
    return DrawArt(size, [&](QPainter& p) {
        // A cross in a ring.
        p.setPen(Stroke(colour, 8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(50, 50), 42, 42);
        p.setPen(Stroke(colour, 10));
        p.drawLine(QPointF(34, 34), QPointF(66, 66));
        p.drawLine(QPointF(66, 34), QPointF(34, 66));
    });
}
