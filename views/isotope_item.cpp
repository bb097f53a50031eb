#include "views/isotope_item.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/ini_settings.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "reactions/fusion.h"
#include "transmission/result_table.h"
#include "widgets/chart_colours.h"

#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdio>

const QColor ChartHighlightColours[4] = {QColor(Qt::black), QColor(Qt::yellow), QColor(Qt::white),
                                         QColor(32, 182, 32)};

namespace {

// Colour of a decay-mode code from one of the stored colour groups.
QColor CodeColour(const uint32_t *group, int code)
{
    return BgrColour(group[std::clamp(code, 0, DecayModeCount - 1)]);
}

// The cell brush of a decay-mode code, made again only when the stored colour
// changes (a brush from a colour allocates, and every cell paints one).
const QBrush &BackgroundBrush(int code)
{
    static uint32_t made[DecayModeCount];
    static QBrush brushes[DecayModeCount];
    static bool ready[DecayModeCount] = {};
    code = std::clamp(code, 0, DecayModeCount - 1);
    if (!ready[code] || made[code] != DecayBackgroundColours[code]) {
        made[code] = DecayBackgroundColours[code];
        brushes[code] = QBrush(BgrColour(made[code]));
        ready[code] = true;
    }
    return brushes[code];
}

const QColor ValueFromOtherRowColour(128, 128, 255);
const QColor CountTextColour(127, 31, 40);

bool IsFusionCompound(int Z, int A)
{
    return OptionsRecord && OptionsRecord->Reaction == 1 && FusionCompound && FusionCompound->Z == Z &&
           FusionCompound->A == A;
}

// Outlines stay one crisp pixel wide at every zoom.
QPen Outline(const QColor &colour)
{
    QPen pen(colour);
    pen.setWidth(0);
    return pen;
}

// The one-pixel outline of a rectangle as the raster engine strokes it with a
// zero-width pen, drawn as filled pixel runs instead: the stroker handles its
// lines pixel by pixel, which made the outlines most of a chart repaint. The
// runs follow the stroker's rules for a closed contour of axis-aligned lines
// in 1/64 pixel: a line covers the pixels from its rounded start to its
// rounded end, and a pixel left out where two lines meet diagonally is added.
// They give the stroker's very pixels for a scaled or translated outline that
// lies inside the device (its clipping of lines crossing the device's edge
// is not followed); false leaves any other outline to the stroker.
class OutlineRuns
{
public:
    template <class Fill> void Contour(double l, double t, double r, double b, Fill fill)
    {
        // The contour's dropout control starts from the closing line's last pixel.
        OutlineRuns closing;
        closing.Line(l, b, l, t, [](int, int, int, int) {});
        *this = closing;
        Line(l, t, r, t, fill);
        Line(r, t, r, b, fill);
        Line(r, b, l, b, fill);
        Line(l, b, l, t, fill);
    }

private:
    enum { TopToBottom = 1, BottomToTop = 2, LeftToRight = 4, RightToLeft = 8 };
    int lastX = INT_MIN, lastY = INT_MIN, lastDirection = 0;
    bool lastAxisAligned = false;

    // One line, vertical (x1 == x2) or horizontal (y1 == y2), in pixels.
    template <class Fill> void Line(double x1, double y1, double x2, double y2, Fill fill)
    {
        const bool vertical = x1 == x2;
        // Along the line a and across it c, in 1/64 pixel.
        int a1 = int((vertical ? y1 : x1) * 64.), a2 = int((vertical ? y2 : x2) * 64.);
        const int c = int((vertical ? x1 : y1) * 64.) >> 6;
        const bool swapped = a1 > a2;
        if (swapped) std::swap(a1, a2);
        const int direction = vertical ? (swapped ? BottomToTop : TopToBottom) : (swapped ? RightToLeft : LeftToRight);
        int from = (a1 + 32) >> 6, to = (a2 + 32) >> 6; // pixels from .. to - 1
        if (from == to) return;
        int firstA = from, lastA = to - 1;
        if (swapped) std::swap(firstA, lastA);
        const int firstX = vertical ? c : firstA, firstY = vertical ? firstA : c;
        if (lastX > INT_MIN) {
            if (firstX == lastX && firstY == lastY) {
                (swapped ? to : from) += swapped ? -1 : 1; // the pixel is drawn already
            } else if (lastDirection != direction &&
                       ((lastAxisAligned && lastX != firstX && lastY != firstY) || std::abs(lastX - firstX) > 1 ||
                        std::abs(lastY - firstY) > 1)) {
                (swapped ? to : from) += swapped ? 1 : -1; // the missing corner pixel
            }
        }
        lastDirection = direction;
        lastAxisAligned = true;
        lastX = vertical ? c : lastA;
        lastY = vertical ? lastA : c;
        if (to <= from) return;
        if (vertical)
            fill(c, from, 1, to - from);
        else
            fill(from, c, to - from, 1);
    }
};

bool FillOutline(QPainter *painter, const QRect &rect, const QColor &colour)
{
    const QTransform world = painter->worldTransform(), device = painter->deviceTransform();
    if (device.type() > QTransform::TxScale || world.m11() != device.m11() || world.m22() != device.m22() ||
        !painter->paintEngine() || painter->paintEngine()->type() != QPaintEngine::Raster ||
        painter->testRenderHint(QPainter::Antialiasing) || !painter->device())
        return false;
    const QPointF p1 = device.map(QPointF(rect.topLeft()));
    const QPointF p2 = device.map(QPointF(rect.bottomRight()) + QPointF(1, 1));
    const double w = painter->device()->width(), h = painter->device()->height();
    if (!(p1.x() >= 2 && p1.y() >= 2 && p2.x() <= w - 3 && p2.y() <= h - 3)) return false;
    // A world transform that cancels the painter's own offset puts the runs in device pixels.
    painter->setWorldTransform(QTransform::fromTranslate(world.dx() - device.dx(), world.dy() - device.dy()));
    OutlineRuns().Contour(p1.x(), p1.y(), p2.x(), p2.y(),
                          [&](int x, int y, int width, int height) { painter->fillRect(x, y, width, height, colour); });
    painter->setWorldTransform(world);
    return true;
}

// The one document that lays out the cells' rich texts in turn, with the
// application font as a new text item would take it. It lives as long as the
// program (never destroyed after the application object).
QTextDocument &ScratchDocument()
{
    static QTextDocument *document = nullptr;
    if (!document) {
        document = new QTextDocument();
        document->setUndoRedoEnabled(false);
    }
    if (document->defaultFont() != QGuiApplication::font()) document->setDefaultFont(QGuiApplication::font());
    return *document;
}

} // namespace

bool isotopeItem::CellText::Set(const QString &newHtml, const QString &newPlain)
{
    if (newHtml == html) return false;
    html = newHtml;
    plain = newPlain;
    laidOut = false;
    runs.clear();
    width = 0;
    return true;
}

void isotopeItem::CellText::LayOut()
{
    laidOut = true;
    runs.clear();
    width = 0;
    if (html.isEmpty()) return;
    QTextDocument &document = ScratchDocument();
    document.setHtml(html);
    width = document.size().width();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const QPointF origin = layout->position();
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat::VerticalAlignment alignment = fragment.charFormat().verticalAlignment();
            for (QGlyphRun run : layout->glyphRuns(fragment.position() - block.position(), fragment.length())) {
                // The glyph runs stand on the line's baseline; a superscript is
                // raised by half, a subscript lowered by a sixth of its font's
                // height, in the 1/64 pixel units of the layout.
                QPointF shift = origin;
                if (alignment == QTextCharFormat::AlignSuperScript ||
                    alignment == QTextCharFormat::AlignSubScript) {
                    const int height =
                        qRound(run.rawFont().ascent() * 64) + qRound(run.rawFont().descent() * 64);
                    shift.ry() += alignment == QTextCharFormat::AlignSuperScript ? -(height / 2) / 64.0
                                                                                  : (height / 6) / 64.0;
                }
                QVector<QPointF> positions = run.positions();
                for (QPointF &p : positions) p += shift;
                run.setPositions(positions);
                runs.push_back(run);
            }
        }
    }
}

void isotopeItem::CellText::Draw(QPainter *painter) const
{
    if (runs.isEmpty()) return;
    painter->setPen(colour);
    const QTransform cell = painter->worldTransform();
    painter->setWorldTransform(QTransform::fromTranslate(pos.x(), pos.y()) * cell);
    for (const QGlyphRun &run : runs) painter->drawGlyphRun(QPointF(), run);
    painter->setWorldTransform(cell);
}

isotopeItem::isotopeItem(const Celement &nucleus) : Z(nucleus.Z), N(nucleus.N)
{
    // The cell's picture is kept in device pixels; it reads the results and
    // options again only when the chart forces a repaint (RepaintAllItems).
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    fontStep = std::max(0, AppFontSize - 8) + std::max(0, ChartFontSize);
    // The label is laid out on the first paint that shows it.
    const QString symbol = QString::fromLatin1(nucleus.GetName(7)).trimmed();
    name.Set(QString("<font size=%1><sup>%2&thinsp;</sup>%3</font>")
                 .arg(std::max(3, ChartFontSize + 6))
                 .arg(Z + N)
                 .arg(symbol),
             QString::number(Z + N) + QChar(0x2009) + symbol);
}

QRectF isotopeItem::boundingRect() const
{
    return QRectF(0, 0, size + 1, size + 1);
}

void isotopeItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const int code = DecayModeCode(Z, N);
    const bool shown = code > 0 && !(code == DecayUnbound && OptionsRecord && !OptionsRecord->ShowUnbound) &&
                       !(code == DecayUnknown && OptionsRecord && !OptionsRecord->ShowUnknown);
    const QPen savedPen = painter->pen();
    const QBrush savedBrush = painter->brush();
    if (!shown) {
        // A hidden nucleus leaves the background, and only the history of its
        // discovery shows. Its texts go too, so no stale value floats there.
        PaintDiscoveryMark(painter, false);
        textsVisible = false;
        painter->setPen(savedPen);
        painter->setBrush(savedBrush);
        return;
    }
    static const QColor outlineColour(1, 200, 1);
    static const QPen outline = Outline(outlineColour);
    const QRect square(QPoint(1, 1), QPoint(size, size));
    painter->setBrush(BackgroundBrush(code));
    painter->setPen(Qt::NoPen);
    painter->drawRect(square);
    // The outline's pen stays set: marks drawn later without a pen of their
    // own are edged with it.
    painter->setPen(outline);
    if (!FillOutline(painter, square, outlineColour)) {
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(square);
    }

    const double lod = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
    textsVisible = lod > TextDetailLimit;
    if (!textsVisible) {
        painter->setPen(savedPen);
        painter->setBrush(savedBrush);
        return;
    }

    QColor nameColour = CodeColour(DecayFontColours, code);
    int highlight = 0;
    if (IsFusionCompound(Z, Z + N))
        highlight = 3;
    else if (SettingFragment && SettingFragment->Z == Z && SettingFragment->A == Z + N)
        highlight = 2;
    else if (Projectile && Projectile->Z == Z && Projectile->A == Z + N)
        highlight = 1;
    if (highlight > 0) {
        painter->setBrush(ChartHighlightColours[highlight]);
        painter->setPen(Outline(ChartHighlightColours[highlight]));
        nameColour = Qt::black;
        painter->drawRect(QRect(QPoint(2, 2), QPoint(size - 1, 2 * fontStep + 27)));
    }
    name.colour = nameColour;

    PaintDiscoveryMark(painter, true);
    PaintIsomerMarks(painter, highlight);
    PaintCrossSectionMarks(painter, highlight);
    PaintResults(painter, code);
    // The texts lie above every mark.
    if (!name.laidOut) {
        // The label never changes, so its place is found once.
        name.LayOut();
        name.pos = QPointF((size - name.width) * 0.5, 1);
    }
    name.Draw(painter);
    count.Draw(painter);
    values[0].Draw(painter);
    values[1].Draw(painter);
    painter->setPen(savedPen);
    painter->setBrush(savedBrush);
}

void isotopeItem::PaintDiscoveryMark(QPainter *painter, bool on) const
{
    if (!OptionsRecord || OptionsRecord->DiscoveryHistory != 1 || DiscoveryCode(Z, N) == 0) return;
    painter->setPen(Outline(QColor(150, 200, 150)));
    painter->setBrush(on ? QColor(180, 0, 180) : QColor(150, 150, 150));
    painter->drawRect(QRect(QPoint(3, 3), QPoint(6, 6)));
}

void isotopeItem::PaintIsomerMarks(QPainter *painter, int highlight) const
{
    if (!OptionsRecord || !OptionsRecord->ChartSwitch) return;
    const Celement nucleus(Z, N, -1, true);
    painter->setPen(Outline(ChartHighlightColours[highlight]));
    if (nucleus.IsomerCount() > 0) {
        painter->setBrush(QColor(0, 255, 0));
        painter->drawRect(QRect(QPoint(75, 75), QPoint(79, 79)));
    }
    const int index = nucleus.IsomerFileListIndex();
    if (index < 0) return;
    static const QColor brushes[3] = {QColor(149, 214, 251), QColor(254, 200, 160), QColor(23, 107, 23)};
    const int flags = IsomerFileList[size_t(index)].flags;
    int d = 9;
    for (int bit = 0; bit < 3; ++bit) {
        if (!(flags & (1 << bit))) continue;
        painter->setBrush(brushes[bit]);
        painter->drawRect(QRect(QPoint(76, 80 - d), QPoint(79, 83 - d)));
        d += 4;
    }
}

void isotopeItem::PaintCrossSectionMarks(QPainter *painter, int highlight) const
{
    if (!OptionsRecord || OptionsRecord->CrossSection_FitFile != 1 || !UserCrossSections) return;
    const Celement nucleus(Z, N, -1, true);
    const int mechanism = OptionsRecord->Reaction;
    painter->setPen(Outline(ChartHighlightColours[highlight]));
    if (UserCrossSections->Find(nucleus, mechanism) >= 0) {
        painter->setBrush(QColor(200, 109, 20));
        painter->drawRect(QRect(QPoint(70, 75), QPoint(74, 79)));
    }
    if (UserCrossSections->FindOtherCode(nucleus, mechanism) >= 0) {
        painter->setBrush(QColor(87, 129, 187));
        painter->drawRect(QRect(QPoint(65, 75), QPoint(69, 79)));
    }
}

void isotopeItem::ClearResultTexts()
{
    count.Set(QString(), QString());
    values[0].Set(QString(), QString());
    values[1].Set(QString(), QString());
}

QString isotopeItem::ValueText(double value, const char *format, bool percent)
{
    if (percent) {
        value *= 100;
        if (value > 100 || value < 0.001) format = "%.1e";
    }
    char text[64];
    std::snprintf(text, sizeof text, format ? format : "%g", value);
    TrimNumberText(text, 0);
    TrimExponentZero(text, true);
    QString result = QString::fromLatin1(text);
    if (percent) result += '%';
    return result;
}

void isotopeItem::PaintResults(QPainter *painter, int code)
{
    // The index of the result table answers at once for the many cells of
    // nuclei that were never calculated.
    const Celement plain(Z, N, -1, true);
    if (ResultTableLast < 0 || !RowsOf(plain)) {
        ClearResultTexts();
        return;
    }
    Creglage fragment(Z, N, -1);
    fragment.SetChargesFromZminusQ();
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    const int rows = CountInResultTable(fragment, 0, mechanism);

    int marks = 0;
    if (OptionsRecord && OptionsRecord->ChargeStateMode == 1 && FindOtherVariant(fragment, 1, mechanism) >= 0) {
        painter->setBrush(QColor(255, 255, 0));
        painter->drawRect(QRect(QPoint(2, 74), QPoint(7, 79)));
        marks = 1;
    }
    if (FindOtherVariant(fragment, 2, mechanism) >= 0) {
        painter->setBrush(QColor(180, 180, 180));
        painter->drawRect(QRect(QPoint(8, 74), QPoint(13, 79)));
        ++marks;
    }

    int row = LookUpResult(fragment, 3, mechanism);
    if (marks > 0 && row < 0) {
        row = LookUpResult(fragment, 4, mechanism);
        marks = 3;
    }
    if (row < 0) return;

    const QColor valueColour = marks == 3 ? ValueFromOtherRowColour : CodeColour(DecayLabelColours, code);
    if (rows >= 2) {
        const QString plain = QString::number(rows);
        if (count.Set(QString("<font size=%1>%2</font>").arg(std::max(2, ChartFontSize + 3)).arg(plain), plain)) {
            count.LayOut();
            count.colour = CountTextColour;
            count.pos = QPointF(size - count.width + 2, 2 * fontStep + 24);
        }
    } else {
        // Fewer than two rows show no count, also where the cell showed one
        // before: a cell repainted only after its rows were cleared and one
        // calculated again (off screen meanwhile) would otherwise keep the
        // old count beside the one row's values.
        count.Set(QString(), QString());
    }

    const Ccalc &result = *ResultTable[row];
    const int columns = std::min(ResultColumnCount(), result.valueCount);
    for (int k = 0; k < 2; ++k) {
        const int c = OptionsRecord ? (k == 0 ? OptionsRecord->display1 : OptionsRecord->display2) : -1;
        if (c >= 0 && c < columns && ResultColumnsLayout && c < int(ResultColumnsLayout->descriptors.size())) {
            const ColumnDescriptor &column = ResultColumnsLayout->descriptors[size_t(c)];
            const QString plain = ValueText(result.values[c], column.Format, column.Percent != 0);
            CellText &value = values[k];
            if (value.Set(QString("<font size=%1>%2</font>").arg(std::max(3, ChartFontSize + 4)).arg(plain), plain)) {
                value.LayOut();
                value.pos = QPointF((size - value.width) * 0.5, (fontStep + 17) * k + 35);
            }
        }
        values[k].colour = valueColour;
    }
}
