/*
 * Paints the program's pictures with QPainter at run time, with no image files. Two private
 * helpers, drawBall and drawCard, draw a bingo ball and a bingo card around a given point or rect;
 * menuBackground and advertCard place them with translate and rotate. Each helper saves and
 * restores the painter, so the caller's pen, brush, font and transform survive the call. Every
 * public function makes a fresh image, paints it, ends its painter and returns it, so no state is
 * shared between calls.
 */
#include "ui/Pictures.h"

#include "ui/Widgets.h"

#include <QFont>
#include <cmath>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace Pictures {

namespace {

// Indexed by the title ball's position (0..4) and, for the scattered balls, by number % 5: ball 23
// takes index 3.
const QColor kBallColours[] = {
    QColor(0xd6, 0x28, 0x28), QColor(0xf2, 0x8c, 0x0f), QColor(0x2b, 0x9b, 0x3c),
    QColor(0x1f, 0x5f, 0xbf), QColor(0x8e, 0x3b, 0xb5),
};

// A glossy bingo ball with its number (or letter) on a white disc.
void drawBall(QPainter &p, QPointF centre, qreal radius, const QColor &colour, const QString &text)
{
    // The shadow is the same circle pushed down and right by 8% and 12% of the radius and drawn
    // first, so the ball covers most of it; state is saved because pen, brush and font all change
    // below.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(centre + QPointF(radius * 0.08, radius * 0.12), radius, radius);

    // The gradient's centre sits up and left of the ball's centre, so the ball is lightest there
    // and darkens towards its lower right edge.
    QRadialGradient body(centre - QPointF(radius * 0.35, radius * 0.4), radius * 1.5);
    body.setColorAt(0.0, colour.lighter(170));
    body.setColorAt(0.45, colour);
    body.setColorAt(1.0, colour.darker(190));
    p.setBrush(body);
    p.drawEllipse(centre, radius, radius);

    // The white disc takes 58% of the radius; its outline is at least one pixel wide, 4% of the
    // radius on big balls.
    const qreal disc = radius * 0.58;
    p.setBrush(QColor(250, 250, 246));
    p.setPen(QPen(colour.darker(140), qMax<qreal>(1.0, radius * 0.04)));
    p.drawEllipse(centre, disc, disc);

    p.setPen(QColor(20, 20, 20));
    // Two characters get a smaller font than one so they fit the disc: at radius 58 the disc is
    // 33.64 and one letter gets int(42.05) = 42 px; a two-digit ball of radius 22 gets int(12.76 ×
    // 0.95) = 12 px.
    p.setFont(pixelFont(QStringLiteral("Arial"), int(disc * (text.size() > 1 ? 0.95 : 1.25)), true));
    p.drawText(QRectF(centre.x() - disc, centre.y() - disc, 2 * disc, 2 * disc), Qt::AlignCenter, text);

    // The shine is drawn last, over the number, as a white glow fading to clear in the ball's
    // upper left quarter.
    QRadialGradient shine(centre - QPointF(radius * 0.45, radius * 0.5), radius * 0.45);
    shine.setColorAt(0.0, QColor(255, 255, 255, 150));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(centre - QPointF(radius * 0.45, radius * 0.5), radius * 0.45, radius * 0.45);
    p.restore();
}

// A small bingo card: a header row of letters and a 5 x 5 grid of numbers.
void drawCard(QPainter &p, const QRectF &rect, int seed, const QColor &accent)
{
    p.save();
    p.setPen(QPen(accent.darker(150), 1.5));
    p.setBrush(QColor(255, 253, 240, 235));
    p.drawRoundedRect(rect, 6, 6);
    // The header takes the top 18% and five rows share the rest: the 190 x 220 cards of the
    // background get 38 px columns, a 39.6 px header and 36.08 px rows, hence 27 px letters and 18
    // px numbers.
    const qreal cellW = rect.width() / 5.0;
    const qreal header = rect.height() * 0.18;
    const qreal cellH = (rect.height() - header) / 5.0;
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(rect.left(), rect.top(), rect.width(), header), 6, 6);
    p.setPen(Qt::white);
    p.setFont(pixelFont(QStringLiteral("Arial"), int(header * 0.7), true));
    const QString letters = QStringLiteral("BINGO");
    for (int c = 0; c < 5; ++c)
        p.drawText(QRectF(rect.left() + c * cellW, rect.top(), cellW, header), Qt::AlignCenter, letters.mid(c, 1));
    p.setFont(pixelFont(QStringLiteral("Arial"), int(cellH * 0.5), true));
    // The seed is mixed once and the state is then stepped once per cell, so a card's numbers and
    // marks depend only on the seed: the same seed draws the same card.
    quint32 s = quint32(seed) * 2654435761u + 12345u;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            const QRectF cell(rect.left() + c * cellW, rect.top() + header + r * cellH, cellW, cellH);
            p.setPen(QPen(accent.lighter(160), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell);
            s = s * 1103515245u + 12345u;
            // Column c holds numbers from 1 + 12c to 12 + 12c: column 0 gives 1..12, column 4
            // gives 49..60. Numbers can repeat within a column.
            const int number = 1 + c * 12 + int((s >> 16) % 12);
            // Another bit range of the same state marks a cell when it is a multiple of 4, about
            // one cell in four, with a translucent red dot drawn under the number.
            const bool marked = ((s >> 8) % 4) == 0;
            if (marked) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(230, 40, 60, 150));
                p.drawEllipse(cell.center(), cellW * 0.36, cellH * 0.4);
            }
            p.setPen(QColor(40, 40, 40));
            // Numbers are padded to two digits, so 7 shows as 07.
            p.drawText(cell, Qt::AlignCenter, QString::number(number).rightJustified(2, QLatin1Char('0')));
        }
    }
    p.restore();
}

QImage newImage(const QSize &size)
{
    // Glyph images start fully transparent so the area outside the painted shapes shows what lies
    // beneath; the other pictures use RGB32 and are covered by their first fill.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

// Paints back to front: sky, rays, side cards, title balls, subtitle, small balls, and the plate
// last, so the plate lies over any of them it meets.
QImage menuBackground()
{
    const QSize size = kMenuBackgroundSize;
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0.0, QColor(0x0a, 0x2e, 0x4f));
    sky.setColorAt(0.55, QColor(0x12, 0x5e, 0x73));
    sky.setColorAt(1.0, QColor(0x0b, 0x3a, 0x4a));
    p.fillRect(image.rect(), sky);

    // Light rays from the top centre, as in a hall with a stage.
    p.setPen(Qt::NoPen);
    // Fourteen thin wedges fan out from a point 40 px above the top centre, from -1.25 to 1.22
    // radians off straight down in steps of 0.19, each 0.08 wide and 1400 long so they run past
    // the edges; even ones are brighter (alpha 18 against 10).
    for (int i = 0; i < 14; ++i) {
        QPainterPath ray;
        const qreal a = -1.25 + i * 0.19;
        ray.moveTo(size.width() / 2.0, -40);
        ray.lineTo(size.width() / 2.0 + 1400 * std::sin(a - 0.04), 1400 * std::cos(a - 0.04));
        ray.lineTo(size.width() / 2.0 + 1400 * std::sin(a + 0.04), 1400 * std::cos(a + 0.04));
        ray.closeSubpath();
        p.setBrush(QColor(255, 255, 255, i % 2 ? 10 : 18));
        p.drawPath(ray);
    }

    // Cards tilted at both sides.
    const QColor accents[] = {QColor(0x1f, 0x5f, 0xbf), QColor(0xd6, 0x28, 0x28), QColor(0x2b, 0x9b, 0x3c),
                              QColor(0xf2, 0x8c, 0x0f)};
    struct Placed { QPointF at; qreal angle; };
    // Positions are the cards' centres; each card is drawn around the origin after translate and
    // rotate (in degrees), and its seed i + 3 fixes its numbers.
    const Placed cards[] = {{{120, 420}, -12}, {{60, 610}, 8}, {{1000, 430}, 11}, {{1060, 620}, -7}};
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(cards[i].at);
        p.rotate(cards[i].angle);
        drawCard(p, QRectF(-95, -110, 190, 220), i + 3, accents[i]);
        p.restore();
    }

    // The title: five balls with the letters of the game.
    const QString title = QStringLiteral("BINGO");
    // Ball centres sit 128 px apart around the middle, from w/2 - 256 to w/2 + 256, with odd balls
    // lower (y 122 against 106) so the row zigzags.
    for (int i = 0; i < 5; ++i)
        drawBall(p, QPointF(size.width() / 2.0 + (i - 2) * 128, 112 + (i % 2 ? 10 : -6)), 58, kBallColours[i],
                 title.mid(i, 1));

    p.setFont(pixelFont(QStringLiteral("Arial"), 30, true));
    p.setPen(QColor(0, 0, 0, 90));
    // The subtitle is drawn twice: a dark copy 2 px down and right as its shadow, then the text
    // itself over it.
    const QRectF subtitle(0, 196, size.width(), 44);
    p.drawText(subtitle.translated(2, 2), Qt::AlignCenter, QStringLiteral("Sorteio de prêmios"));
    p.setPen(QColor(255, 236, 150));
    p.drawText(subtitle, Qt::AlignCenter, QStringLiteral("Sorteio de prêmios"));

    // Scattered numbered balls along the edges.
    struct Small { QPointF at; qreal r; int number; };
    const Small balls[] = {{{70, 80}, 34, 7},     {{190, 200}, 26, 23}, {{60, 260}, 22, 42},
                           {{1050, 75}, 34, 58},  {{935, 210}, 26, 15}, {{1075, 265}, 22, 31},
                           {{250, 700}, 22, 12},  {{890, 705}, 22, 49}, {{40, 720}, 18, 60},
                           {{1090, 725}, 18, 5}};
    // Colour follows the number modulo 5, so 7 and 12 share a colour.
    for (const Small &b : balls)
        drawBall(p, b.at, b.r, kBallColours[b.number % 5], QString::number(b.number));

    // The light plate behind the five entries.
    const QRectF plate(268, 300, 600, 395);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    // The shadow is the plate shifted 5 right and 7 down, drawn before the plate so only its lower
    // right rim shows.
    p.drawRoundedRect(plate.translated(5, 7), 22, 22);
    QLinearGradient plateFill(plate.topLeft(), plate.bottomLeft());
    plateFill.setColorAt(0.0, QColor(255, 253, 244, 245));
    plateFill.setColorAt(1.0, QColor(236, 244, 240, 245));
    p.setBrush(plateFill);
    p.setPen(QPen(QColor(0xf2, 0xc1, 0x2e), 4));
    p.drawRoundedRect(plate, 22, 22);
    p.setPen(QPen(QColor(0, 128, 128, 60), 1.5));
    for (int i = 1; i < 5; ++i) {
        // Four rules split the plate into five bands 73.75 px tall from y 315: they fall at
        // 388.75, 462.5, 536.25 and 610 and run from x 320 to 816, inside the plate's 268..868.
        const qreal y = 323 + i * 73.75 - 8;
        p.drawLine(QPointF(320, y), QPointF(816, y));
    }
    // Ending the painter before returning finishes the painting on the image that leaves the
    // function.
    p.end();
    return image;
}

QImage bevelBar(const QSize &size, const QColor &base)
{
    // At least 4 x 4 so the two-pixel bevel fits: the inner lines run from 1 to w - 1 and stay
    // inside the outer ones. A 100 x 20 bar has w = 99 and h = 19.
    QImage image(size.expandedTo(QSize(4, 4)), QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient fill(0, 0, 0, image.height());
    fill.setColorAt(0.0, base.lighter(150));
    fill.setColorAt(0.5, base);
    fill.setColorAt(1.0, base.darker(150));
    p.fillRect(image.rect(), fill);
    // Two light lines on the top and left edges and two dark ones on the bottom and right, the
    // outer of each pair stronger, give the raised look; the dark lines are drawn last and take
    // the corners they share with the light ones.
    const int w = image.width() - 1, h = image.height() - 1;
    p.setPen(base.lighter(190));
    p.drawLine(0, 0, w, 0);
    p.drawLine(0, 0, 0, h);
    p.setPen(base.lighter(160));
    p.drawLine(1, 1, w - 1, 1);
    p.drawLine(1, 1, 1, h - 1);
    p.setPen(base.darker(220));
    p.drawLine(0, h, w, h);
    p.drawLine(w, 0, w, h);
    p.setPen(base.darker(180));
    p.drawLine(1, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 1, w - 1, h - 1);
    p.end();
    return image;
}

// The disc's rect starts at 1.5 so its 1 px outline lies on pixel centres and stays within the 24
// x 24 image.
QImage glyphContinua()
{
    QImage image = newImage(QSize(24, 24));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient disc(QPointF(9, 8), 16);
    disc.setColorAt(0, QColor(0x7d, 0xd8, 0x6a));
    disc.setColorAt(1, QColor(0x1e, 0x8a, 0x2c));
    p.setPen(QPen(QColor(0x15, 0x60, 0x1f), 1));
    p.setBrush(disc);
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    QPainterPath tick;
    tick.moveTo(6.5, 12.5);
    tick.lineTo(10.5, 16.5);
    tick.lineTo(17.5, 7.5);
    // Round caps and joins keep the ends and the corner of the 3 px tick soft.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    p.end();
    return image;
}

QImage glyphSai()
{
    QImage image = newImage(QSize(24, 24));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The door.
    p.setPen(QPen(QColor(0x6b, 0x3a, 0x1a), 1));
    p.setBrush(QColor(0xb8, 0x73, 0x3d));
    p.drawRect(QRectF(3.5, 2.5, 11, 19));
    p.setBrush(QColor(0xf2, 0xc1, 0x2e));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12, 12.5), 1.2, 1.2);
    // The arrow leaving it.
    QPainterPath arrow;
    // The arrow starts inside the door at x 9 and ends at 22.5, past the door's right edge at
    // 14.5, as if leaving it: a 4 px shaft and a head 11 px tall.
    arrow.moveTo(9, 10);
    arrow.lineTo(16, 10);
    arrow.lineTo(16, 6.5);
    arrow.lineTo(22.5, 12);
    arrow.lineTo(16, 17.5);
    arrow.lineTo(16, 14);
    arrow.lineTo(9, 14);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0x8a, 0x10, 0x10), 1));
    p.setBrush(QColor(0xd6, 0x28, 0x28));
    p.drawPath(arrow);
    p.end();
    return image;
}

QImage glyphLimpa()
{
    QImage image = newImage(QSize(24, 24));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A picture: sky, sun and a hill in a frame.
    const QRectF quadro(1.5, 3.5, 17, 13);
    p.setPen(QPen(QColor(0x4a, 0x4a, 0x4a), 1));
    p.setBrush(QColor(0xbf, 0xe3, 0xff));
    p.drawRect(quadro);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xc1, 0x2e));
    p.drawEllipse(QPointF(6, 7.5), 2, 2);
    QPainterPath morro;
    morro.moveTo(2, 16);
    morro.quadTo(9, 8, 18, 16);
    morro.closeSubpath();
    p.setBrush(QColor(0x2b, 0x9b, 0x3c));
    p.drawPath(morro);
    // The eraser wiping it, tilted over its lower right corner.
    p.translate(16, 17);
    // The rotation turns about the point set by translate, near the frame's lower right corner;
    // the eraser's two halves meet at x 1 in that turned space, so it lies across the corner at
    // -35 degrees.
    p.rotate(-35);
    p.setPen(QPen(QColor(0x6b, 0x1a, 0x2a), 1));
    p.setBrush(QColor(0xf4, 0x8f, 0xb1));
    p.drawRoundedRect(QRectF(-6, -3.5, 7, 7), 1.2, 1.2);
    p.setBrush(QColor(0x1f, 0x5f, 0xbf));
    p.drawRoundedRect(QRectF(1, -3.5, 6, 7), 1.2, 1.2);
    p.end();
    return image;
}

// Each call paints its glyph again; none is cached.
QIcon iconContinua() { return QIcon(QPixmap::fromImage(glyphContinua())); }
QIcon iconLimpa() { return QIcon(QPixmap::fromImage(glyphLimpa())); }
QIcon iconSai() { return QIcon(QPixmap::fromImage(glyphSai())); }

// At least 200 x 100; all sizes below follow the actual width and height, so the default 738 x 300
// gets 150 x 186 cards, a 36 px title and 19 px text.
QImage advertCard(const QSize &size)
{
    QImage image(size.expandedTo(QSize(200, 100)), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal w = image.width(), h = image.height();
    QLinearGradient fill(0, 0, w, h);
    fill.setColorAt(0, QColor(0x3a, 0x1c, 0x71));
    fill.setColorAt(0.5, QColor(0xd7, 0x6d, 0x77));
    fill.setColorAt(1, QColor(0xff, 0xaf, 0x7b));
    p.fillRect(image.rect(), fill);

    // A fan of three personalised cards at the right.
    const QColor accents[] = {QColor(0x1f, 0x5f, 0xbf), QColor(0x2b, 0x9b, 0x3c), QColor(0xd6, 0x28, 0x28)};
    const qreal cardW = h * 0.5, cardH = h * 0.62;
    for (int i = 0; i < 3; ++i) {
        p.save();
        // The three cards fan around 76% across and 52% down, 45% of a card's width apart and
        // turned -12, 0 and 12 degrees; the last one drawn lies on top.
        p.translate(w * 0.76 + (i - 1) * cardW * 0.45, h * 0.52);
        p.rotate((i - 1) * 12.0);
        drawCard(p, QRectF(-cardW / 2, -cardH / 2, cardW, cardH), 10 + i, accents[i]);
        p.restore();
    }

    p.setPen(Qt::white);
    p.setFont(pixelFont(QStringLiteral("Arial"), int(h * 0.12), true));
    // The text stays in the left 55%, clear of the fan, and wraps onto further lines when it is
    // longer than one.
    p.drawText(QRectF(w * 0.04, h * 0.08, w * 0.55, h * 0.3), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Cartelas com a sua marca"));
    p.setFont(pixelFont(QStringLiteral("Arial"), int(h * 0.065), false));
    p.drawText(QRectF(w * 0.04, h * 0.38, w * 0.5, h * 0.34), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Arte exclusiva, cores e patrocinadores da sua entidade. "
                              "Entrega em PDF pronto para a gráfica."));
    p.end();
    return image;
}

} // namespace Pictures
