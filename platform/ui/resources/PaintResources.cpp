// Draws the pictures and cursors of the user-interface layer as PNG files and
// writes the resource collection that lists them.
//
//   lurien_ui_painter <out-dir> --pictures NAME... --cursors NAME...
//
// Files are named after the resource in lower case (pictures/<name>.png,
// cursors/<name>.png); a cursor carries its hot spot as the PNG texts
// "HotSpotX" and "HotSpotY".
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <map>

namespace
{

using Painter = std::function<void(QPainter &, const QRectF &)>;

// Turns requested resource names into image files through a table of paint functions. main()
// lowers each name and passes it to paintTo(), which looks it up in drawings(), gives the paint
// function a transparent canvas of the entry's size, then stores the hot spot and saves. The paint
// functions share no state beyond the painter they receive, so each sets the pen and brush it
// needs. Their coordinates are pixels tuned to the sizes in the table, so changing a size there
// usually means reworking the shape. The collection is written only after every requested image
// has been saved.
struct Drawing {
    QSize size;
    Painter paint;
    QPoint hotSpot = {};
};

// Shared dark outline colour, so that the pictures look like one set.
const QColor kInk(40, 40, 40);

// The shared base of both note pictures. The outline leaves out the top right corner, cutting 5
// pixels diagonally. QRectF::right() is left plus width, so on a 24-pixel canvas the sheet runs
// from x = 3 to x = 21.
void drawNoteSheet(QPainter &p, const QRectF &r)
{
    QPainterPath sheet;
    sheet.moveTo(r.left() + 3, r.top() + 2);
    sheet.lineTo(r.right() - 8, r.top() + 2);
    sheet.lineTo(r.right() - 3, r.top() + 7);
    sheet.lineTo(r.right() - 3, r.bottom() - 2);
    sheet.lineTo(r.left() + 3, r.bottom() - 2);
    sheet.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(255, 236, 140));
    p.drawPath(sheet);
    p.setPen(QPen(QColor(150, 120, 40), 1));
    // Gives four ruled lines, at y = 8, 11, 14 and 17.
    for (int y = 8; y <= 18; y += 3)
        p.drawLine(QPointF(r.left() + 6, r.top() + y), QPointF(r.right() - 6, r.top() + y));
}

void drawNotes(QPainter &p, const QRectF &r)
{
    drawNoteSheet(p, r);
}

// The same sheet with a red dot painted over its lower right corner. The sheet must come first or
// it would cover the dot.
void drawNotesPresent(QPainter &p, const QRectF &r)
{
    drawNoteSheet(p, r);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(210, 30, 30));
    // On a 24 x 24 canvas the dot spans 13 to 23 both ways, leaving a pixel for its white outline.
    p.drawEllipse(QRectF(r.right() - 11, r.bottom() - 11, 10, 10));
}

// Leaves its own wide brown pen and the glass brush set on the painter; a caller that draws on
// afterwards must set its own.
void drawMagnifier(QPainter &p, const QPointF &centre, qreal radius, const QColor &glass)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(glass);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(120, 70, 20), 3, Qt::SolidLine, Qt::RoundCap));
    // 0.72 is just over the cosine of 45 degrees (about 0.707), so the handle starts at the rim on
    // the lower right diagonal. With centre (14, 13) and radius 5 it runs from (17.6, 16.6) to
    // (22.1, 21.1).
    const QPointF from = centre + QPointF(radius * 0.72, radius * 0.72);
    p.drawLine(from, from + QPointF(radius * 0.9, radius * 0.9));
}

void drawQbe(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + 1, r.top() + 1, 15, 13));
    p.setPen(QPen(QColor(90, 120, 200), 1));
    // Row lines at y = 5, 9 and 13, inside the box that ends at y = 14.
    for (int y = 5; y <= 13; y += 4)
        p.drawLine(QPointF(r.left() + 2, r.top() + y), QPointF(r.left() + 15, r.top() + y));
    p.drawLine(QPointF(r.left() + 8, r.top() + 2), QPointF(r.left() + 8, r.top() + 14));
    // Drawn last to lie over the grid; the glass has alpha 200, so the lines still show faintly
    // through it.
    drawMagnifier(p, QPointF(r.left() + 14, r.top() + 13), 5, QColor(200, 230, 255, 200));
}

void drawCalendar(QPainter &p, const QRectF &r)
{
    // On the 24 x 24 canvas this is x 2 to 22 and y 3 to 22; the header and day cells are placed
    // from its corner.
    const QRectF page(r.left() + 2, r.top() + 3, r.width() - 4, r.height() - 5);
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(page);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(page.left(), page.top(), page.width(), 5));
    // Without a pen each day cell keeps its exact 3 x 2 size; an outline would make the small gaps
    // between cells close up.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    // Columns start at x = 4, 9, 14 and 19, rows at y = 11, 15 and 19, all below the red header
    // that ends at y = 8.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(page.left() + 2 + col * 5, page.top() + 8 + row * 4, 3, 2));
}

void drawField(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + 1, r.top() + 7, r.width() - 3, 10));
    p.setPen(QPen(QColor(20, 60, 160), 2));
    p.drawLine(QPointF(r.left() + 4, r.top() + 10), QPointF(r.left() + 4, r.top() + 14));
    p.setPen(QPen(QColor(20, 60, 160), 1));
    // Four one-pixel dashes, starting at x = 8, 11, 14 and 17, level with the foot of the upright
    // bar.
    for (int x = 8; x <= 17; x += 3)
        p.drawLine(QPointF(r.left() + x, r.top() + 14), QPointF(r.left() + x + 1, r.top() + 14));
}

void drawQuery(QPainter &p, const QRectF &r)
{
    drawMagnifier(p, QPointF(r.left() + 9, r.top() + 9), 7, QColor(255, 250, 200));
    // Set after the magnifier, which leaves its handle pen behind.
    p.setPen(QPen(QColor(20, 60, 160), 2, Qt::SolidLine, Qt::RoundCap));
    QPainterPath mark;
    mark.moveTo(r.left() + 6.5, r.top() + 7);
    mark.quadTo(r.left() + 9, r.top() + 3, r.left() + 11.5, r.top() + 7);
    mark.quadTo(r.left() + 11.5, r.top() + 9, r.left() + 9, r.top() + 10);
    // drawPath() fills even an open path, so the glass brush still set would paint over the inside
    // of the hook.
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
    // A point takes the pen's width and round cap, which makes it the dot of the question mark.
    p.drawPoint(QPointF(r.left() + 9, r.top() + 13));
}

void drawPoliticalDivision(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(20, 90, 40), 1));
    p.setBrush(QColor(120, 190, 120));
    QPainterPath land;
    land.moveTo(r.left() + 3, r.top() + 8);
    land.lineTo(r.left() + 10, r.top() + 4);
    land.lineTo(r.left() + 19, r.top() + 6);
    land.lineTo(r.left() + 21, r.top() + 15);
    land.lineTo(r.left() + 13, r.top() + 21);
    land.lineTo(r.left() + 4, r.top() + 17);
    land.closeSubpath();
    p.drawPath(land);
    p.setPen(QPen(QColor(20, 90, 40), 1, Qt::DashLine));
    p.drawLine(QPointF(r.left() + 10, r.top() + 4), QPointF(r.left() + 12, r.top() + 21));
    p.drawLine(QPointF(r.left() + 3, r.top() + 12), QPointF(r.left() + 21, r.top() + 11));
}

void drawClock(QPainter &p, const QRectF &r)
{
    const QPointF c = r.center();
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(c, r.width() / 2 - 2, r.height() / 2 - 2);
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
    // y grows downwards, so a negative offset points this hand straight up; the other one points
    // right and slightly down.
    p.drawLine(c, c + QPointF(0, -7));
    p.drawLine(c, c + QPointF(5, 2));
}

void drawLevels(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kInk, 1));
    const QColor colours[] = {QColor(80, 140, 220), QColor(60, 110, 200), QColor(40, 80, 170)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        // Heights are 6, 12 and 18. Each top is measured up from the same base line, so the bars
        // stand on y = 22 with tops at 16, 10 and 4.
        const qreal height = 6 + i * 6;
        p.drawRect(QRectF(r.left() + 2 + i * 7, r.bottom() - 2 - height, 6, height));
    }
}

void drawLogo(QPainter &p, const QRectF &r)
{
    QLinearGradient band(r.topLeft(), r.bottomRight());
    band.setColorAt(0, QColor(18, 60, 120));
    band.setColorAt(1, QColor(40, 120, 190));
    p.fillRect(r, band);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Text sizes follow the canvas height: at 86 pixels this gives 38, and the smaller line gets
    // 13. The fractions are cut off by int().
    font.setPixelSize(int(r.height() * 0.45));
    p.setFont(font);
    p.setPen(Qt::white);
    // The rectangle loses its bottom fifth, which lifts the centred text and leaves room for the
    // second line.
    p.drawText(r.adjusted(0, 0, 0, -r.height() * 0.2), Qt::AlignCenter, QStringLiteral("LurieN"));
    font.setBold(false);
    font.setPixelSize(int(r.height() * 0.16));
    // The painter holds its own copy of the font, so changes to the local one count only once it
    // is set again.
    p.setFont(font);
    p.drawText(r.adjusted(0, r.height() * 0.55, 0, 0), Qt::AlignCenter, QStringLiteral("HCM"));
}

// Navigator glyphs: 16 x 16, drawn as simple shapes.
void drawTriangle(QPainter &p, qreal tipX, qreal baseX, const QRectF &r)
{
    QPolygonF t;
    t << QPointF(tipX, r.center().y()) << QPointF(baseX, r.top() + 3)
      << QPointF(baseX, r.bottom() - 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(t);
}

// Two pixels wide, with the same top and bottom margins as the triangle, so the two line up.
void drawBar(QPainter &p, qreal x, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRect(QRectF(x, r.top() + 3, 2, r.height() - 6));
}

void drawFirst(QPainter &p, const QRectF &r)
{
    // On a 16-pixel canvas the bar covers x = 3 to 5 and the triangle's tip touches it at 5.
    drawBar(p, r.left() + 3, r);
    drawTriangle(p, r.left() + 5, r.right() - 4, r);
}
void drawPrior(QPainter &p, const QRectF &r)
{
    drawTriangle(p, r.left() + 4, r.right() - 5, r);
}
void drawNext(QPainter &p, const QRectF &r)
{
    drawTriangle(p, r.right() - 4, r.left() + 5, r);
}
void drawLast(QPainter &p, const QRectF &r)
{
    // Mirror of the first-record glyph: the tip reaches x = 11, where the bar begins.
    drawTriangle(p, r.right() - 5, r.left() + 4, r);
    drawBar(p, r.right() - 5, r);
}

void drawPlus(QPainter &p, const QRectF &r)
{
    // The default square cap adds half the pen width at each end, so the arms reach 1.5 pixels
    // beyond the points given.
    p.setPen(QPen(QColor(20, 120, 40), 3));
    p.drawLine(QPointF(r.center().x(), r.top() + 3), QPointF(r.center().x(), r.bottom() - 3));
    p.drawLine(QPointF(r.left() + 3, r.center().y()), QPointF(r.right() - 3, r.center().y()));
}

void drawMinus(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(180, 30, 30), 3));
    p.drawLine(QPointF(r.left() + 3, r.center().y()), QPointF(r.right() - 3, r.center().y()));
}

void drawPencil(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(200, 140, 20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.left() + 4, r.bottom() - 4), QPointF(r.right() - 3, r.top() + 3));
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(r.left() + 2, r.bottom() - 2), QPointF(r.left() + 4, r.bottom() - 4));
}

void drawCheck(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(20, 120, 40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF mark;
    mark << QPointF(r.left() + 3, r.center().y()) << QPointF(r.left() + 7, r.bottom() - 4)
         << QPointF(r.right() - 3, r.top() + 4);
    // A polyline is neither closed nor filled, so the mark stays an open stroke through (3, 8),
    // (7, 12) and (13, 4).
    p.drawPolyline(mark);
}

void drawCross(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(180, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft() + QPointF(4, 4), r.bottomRight() - QPointF(4, 4));
    p.drawLine(r.topRight() + QPointF(-4, 4), r.bottomLeft() + QPointF(4, -4));
}

void drawRefresh(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(20, 90, 170), 2));
    p.setBrush(Qt::NoBrush);
    const QRectF ring = r.adjusted(3, 3, -3, -3);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc runs from 30 to 320 degrees, leaving a 70 degree gap at the right beside the arrow head.
    p.drawArc(ring, 30 * 16, 290 * 16);
    QPolygonF head;
    const QPointF tip(ring.right(), ring.top() + 1);
    head << tip << tip + QPointF(0, 5) << tip + QPointF(-5, 3);
    p.setBrush(QColor(20, 90, 170));
    p.drawPolygon(head);
}

// Builds a paint function rather than painting: a positive direction gives an arrow up, a negative
// one an arrow down, and zero a disc. The colour and direction are captured by value because the
// function stays in the table long after the arguments are gone.
Painter priority(const QColor &colour, int direction)
{
    return [colour, direction](QPainter &p, const QRectF &r) {
        p.setPen(QPen(colour.darker(150), 1));
        p.setBrush(colour);
        if (direction == 0) {
            p.drawEllipse(r.adjusted(3, 3, -3, -3));
            return;
        }
        QPolygonF arrow;
        // On a 16-pixel canvas an up arrow has its tip at y = 2 and base at 13; a down arrow has
        // its tip at 14 and base at 3.
        const qreal tip = direction > 0 ? r.top() + 2 : r.bottom() - 2;
        const qreal base = direction > 0 ? r.bottom() - 3 : r.top() + 3;
        arrow << QPointF(r.center().x(), tip) << QPointF(r.right() - 2, base)
              << QPointF(r.left() + 2, base);
        p.drawPolygon(arrow);
    };
}

// Ignores the rectangle and uses fixed coordinates from the canvas origin. The arrow's tip is at
// (0, 0) and must stay on the hot spot given in the table, or clicks would land beside the visible
// tip.
void drawHelpCursor(QPainter &p, const QRectF &)
{
    QPolygonF arrow;
    arrow << QPointF(0, 0) << QPointF(0, 17) << QPointF(4, 13) << QPointF(7, 20) << QPointF(9, 19)
          << QPointF(6, 12) << QPointF(11, 12);
    // White around black keeps the arrow visible on both light and dark backgrounds.
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(QColor(20, 60, 160));
    p.drawText(QRectF(12, 6, 14, 18), Qt::AlignCenter, QStringLiteral("?"));
}

// The table is built on the first call and kept until the program ends, so references to its
// entries stay valid. Keys must be lower case, because the lookup compares exactly and main()
// lowers the names. An entry without a third value has its hot spot at (0, 0).
const std::map<QString, Drawing> &drawings()
{
    static const std::map<QString, Drawing> table = {
        {"notas", {{24, 24}, drawNotes}},
        {"notasb", {{24, 24}, drawNotesPresent}},
        {"qbe", {{24, 24}, drawQbe}},
        {"fecha", {{24, 24}, drawCalendar}},
        {"zpfield", {{24, 24}, drawField}},
        {"zpquery", {{24, 24}, drawQuery}},
        {"zsdivpol", {{24, 24}, drawPoliticalDivision}},
        {"zshora", {{24, 24}, drawClock}},
        {"znivel", {{24, 24}, drawLevels}},
        {"logo", {{353, 86}, drawLogo}},
        {"dbn_primero", {{16, 16}, drawFirst}},
        {"dbn_anterior", {{16, 16}, drawPrior}},
        {"dbn_proximo", {{16, 16}, drawNext}},
        {"dbn_ultimo", {{16, 16}, drawLast}},
        {"dbn_insertar", {{16, 16}, drawPlus}},
        {"dbn_borrar", {{16, 16}, drawMinus}},
        {"dbn_editar", {{16, 16}, drawPencil}},
        {"dbn_aplicar", {{16, 16}, drawCheck}},
        {"dbn_cancelar", {{16, 16}, drawCross}},
        {"dbn_refrescar", {{16, 16}, drawRefresh}},
        {"prioridadalta", {{16, 16}, priority(QColor(220, 40, 40), 1)}},
        {"prioridadmedia", {{16, 16}, priority(QColor(240, 190, 30), 0)}},
        {"prioridadbaja", {{16, 16}, priority(QColor(40, 170, 60), -1)}},
        {"ayuda", {{32, 32}, drawHelpCursor, {0, 0}}},
    };
    return table;
}

// Returns false, with a line on the error stream, when the name has no table entry or the file
// can't be saved. The folder of the path must already exist.
bool paintTo(const QString &name, const QString &path)
{
    const auto found = drawings().find(name);
    if (found == drawings().end()) {
        std::fprintf(stderr, "no drawing for resource %s\n", qPrintable(name));
        return false;
    }
    const Drawing &drawing = found->second;
    QImage image(drawing.size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without this the area around the shape would hold
    // garbage.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image gets its texts and is saved; a QImage
        // should not be changed or copied while a painter is still active on it.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.paint(painter, QRectF(QPointF(0, 0), QSizeF(drawing.size)));
    }
    // Written for pictures too, where both values are "0".
    image.setText(QStringLiteral("HotSpotX"), QString::number(drawing.hotSpot.x()));
    image.setText(QStringLiteral("HotSpotY"), QString::number(drawing.hotSpot.y()));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before any drawing, since Qt needs a GUI application for the fonts used by the
    // logo and help cursor.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: lurien_ui_painter <out-dir> --pictures NAME... "
                             "--cursors NAME...\n");
        // Exit code 2 means no arguments were given; 1 means a folder, image or collection could
        // not be written or a name is unknown.
        return 2;
    }
    const QDir out(args.first());
    // Names given before any switch go to this folder.
    QString folder = QStringLiteral("pictures");
    QStringList entries;
    for (const QString &arg : args.mid(1)) {
        if (arg == QLatin1String("--pictures") || arg == QLatin1String("--cursors")) {
            // Dropping the two dashes turns the switch into the folder name, so "--cursors" gives
            // "cursors". It applies until the next switch, and switches may be repeated.
            folder = arg.mid(2);
            continue;
        }
        const QString name = arg.toLower();
        // mkpath() also succeeds when the folder is already there, so calling it for each name
        // does no harm.
        if (!out.mkpath(folder))
            return 1;
        const QString relative = folder + QLatin1Char('/') + name + QLatin1String(".png");
        // The first failure ends the run before the collection is opened, so a new collection
        // never lists an image that failed.
        if (!paintTo(name, out.filePath(relative)))
            return 1;
        // Kept relative because the collection file lies in the output folder and its entries are
        // resolved from there. A name given twice is listed twice.
        entries << relative;
    }

    QFile qrc(out.filePath(QStringLiteral("lurien_ui.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return 1;
    QTextStream stream(&qrc);
    stream << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/lurien\">\n";
    // Entries need no XML escaping: only names found in the table get this far. "QBE" among the
    // pictures becomes pictures/qbe.png, reached at run time as :/lurien/pictures/qbe.png.
    for (const QString &entry : entries)
        stream << "  <file>" << entry << "</file>\n";
    stream << "</qresource>\n</RCC>\n";
    // The stream is destroyed before the file it writes to, since locals go in reverse order, so
    // its buffered text is flushed while the file is still open.
    return 0;
}
