// Two-dimensional maps: turning a sub-plot into a map with its four colour
// level tables, and the colour-scale legend in the right-hand strip with the
// two arrow labels that shift the scale by one level.
#include "plot/marked_text.h"
#include "plot/tmyplot.h"

#include "core/distributions/text_tokens.h"
#include "files/global_state.h"
#include "widgets/chart_colours.h"
#include "widgets/small_widgets.h"

#include <QFontMetricsF>
#include <QGraphicsProxyWidget>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

void TMyPlot::Init2DMap(int kindIn)
{
    if (itemCount > 0) ClearData();
    kind = kindIn;
    const double threshold = PlotOptions ? PlotOptions->Threshold2D : 0.0;
    scaleStart = linearStart = std::max(threshold, 1.0);
    AllocateColourLevels();
    BuildZScale();
    colourMode = true;
}

int TMyPlot::ColourScaleBoxCount() const
{
    if (kind == 35) return static_cast<int>(legendClasses.size());
    if (kind == 29) return ColourLevelCount;
    return runState != -1 || kind == 4 ? 15 : ColourLevelCount;
}

namespace {

// A level value printed with the format (a '*' precision) and the precision,
// exponent zeros trimmed.
QString LevelText(const char *format, int precision, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, precision, value);
    TrimExponentZero(text, false);
    return QString::fromLatin1(text);
}

// A level's format and its fewest digits.
struct LevelFormat
{
    const char *format;
    int precision;
};

// The smallest precision from the format's own at which no two neighbouring
// levels of the same format read alike (levels of equal value aside), so
// that the legend tells every level from the next.
int DistinctPrecision(const ColourLevel *levels, int count,
                      const std::function<LevelFormat(double)> &formatOf, const LevelFormat &own)
{
    constexpr int extraDigits = 9;
    int precision = own.precision;
    for (int j = 0; j + 1 < count; ++j) {
        const double a = levels[j].value, b = levels[j + 1].value;
        if (a == b || std::strcmp(formatOf(a).format, own.format) != 0 ||
            std::strcmp(formatOf(b).format, own.format) != 0)
            continue;
        while (precision < own.precision + extraDigits &&
               LevelText(own.format, precision, a) == LevelText(own.format, precision, b))
            ++precision;
    }
    return precision;
}

} // namespace

QString TMyPlot::ColourScaleLabel(int i) const
{
    if (kind == 35) {
        if (i < 0 || i >= static_cast<int>(legendClasses.size())) return QString();
        const QString &name = legendClasses[i].name;
        return name.isEmpty() ? QString::number(i + 1) : name;
    }
    if (!colourTablesExist || i < 0 || i >= ColourLevelCount) return QString();
    char text[64];
    const double decade = colourLevels[0][i].value, exponent = colourLevels[1][i].value;
    if (!logColourScale) {
        // The level value on a linear scale.
        const auto formatOf = [](double v) -> LevelFormat {
            return v > 100000           ? LevelFormat{"%.*e", 0}
                   : std::abs(v) >= 10  ? LevelFormat{"%.*f", 1}
                   : std::abs(v) < 0.01 ? LevelFormat{"%.*e", 1}
                                        : LevelFormat{"%.*f", 3};
        };
        const LevelFormat own = formatOf(exponent);
        return LevelText(own.format,
                         DistinctPrecision(colourLevels[1].get(), ColourLevelCount, formatOf, own), exponent);
    }
    if (runState == -1 && kind != 4 && kind != 6) {
        // Levels a fraction of a decade apart need more than one digit.
        const auto formatOf = [](double) { return LevelFormat{"%.*e", 0}; };
        const LevelFormat own = formatOf(decade);
        return LevelText(own.format,
                         DistinctPrecision(colourLevels[0].get(), ColourLevelCount, formatOf, own), decade);
    }
    if (runState == -1) {
        std::snprintf(text, sizeof text, "%.0f", decade);
    } else if (kind == 29) {
        std::snprintf(text, sizeof text, "%.1e", decade);
    } else {
        std::snprintf(text, sizeof text, "%.0f", exponent); // the decimal exponent of the level
    }
    TrimExponentZero(text, false);
    return QString::fromLatin1(text);
}

void TMyPlot::DrawColourScale(QPainter *painter)
{
    const int n = ColourScaleBoxCount();
    if (kind != 35 && !colourTablesExist) return; // no levels to show
    painter->save();
    const double s = fontPoints * legendScale * 0.8;
    const double perPoint = PixelsPerPoint(*painter);
    const int penWidth = unitX / 5;
    const QPen outline(Qt::black, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen whitePen(Qt::white, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);

    QFont font = baseFont;
    int g, S;
    if (kind == 35 && legendClasses.size() > 35) {
        font.setStretch(85);
        font.setPointSize(std::max(1, static_cast<int>(0.72 * s)));
        g = 1;
        S = static_cast<int>(0.72 * s * 1.4 + 3);
    } else {
        font.setPointSize(std::max(1, static_cast<int>(s)));
        g = 2;
        S = static_cast<int>(1.4 * s + 1);
    }
    painter->setFont(font);

    const int B = static_cast<int>(areaY + areaHeight);
    // A class board fills the scene right of its chart (item unit 10000 is
    // the chart's right edge, ClassBoardChartRight of the scene's 1000).
    const int x1 = kind == 35 ? 10010 : 10200,
              x2 = kind == 35 ? 10000 * 1000 / ClassBoardChartRight - 25 : 10899;
    // A label wider than its box (a long class name) gets a smaller font of
    // its own, kept vertically centred where the full-size text would stand;
    // the others keep the full size.
    const int room = (x2 - x1) - 2 * std::max(penWidth, 10);
    const QFont fullFont = font;
    const double fullHeight = QFontMetricsF(fullFont, painter->device()).height();
    auto fitLabel = [&](const QString &label) {
        painter->setFont(fullFont);
        const int wide = DrawMarkedText(painter, 0, 0, label, 0, -1, nullptr, nullptr);
        if (wide <= room) return 0;
        QFont smaller = fullFont;
        // Not below the readable size: a name that would need less runs past its box.
        const double readable = perPoint > 0 ? MinTextPixels() / perPoint : 1.0;
        smaller.setPointSizeF(std::max({1.0, std::min(readable, fullFont.pointSizeF()),
                                        fullFont.pointSizeF() * room / wide * 0.95}));
        painter->setFont(smaller);
        return static_cast<int>((fullHeight - QFontMetricsF(smaller, painter->device()).height()) / 2);
    };
    // Below a Monte-Carlo map's statistics: where the boxes do not find room
    // between them and the area's bottom they become lower, and only every
    // k-th is labelled (the lowest first), the labels keeping their size.
    int step = 3 * g + S, every = 1;
    if (((kind >= 26 && kind <= 30) || (kind == 20 && runState != -1)) && n > 0) {
        const double room = B - g - McStatisticsBottom() - 2 * g;
        if (room < n * step) {
            const int lower = std::max(2 * g + 2, static_cast<int>(room / n));
            every = (step + lower - 1) / lower;
            step = lower;
        }
    }
    auto slotTop = [&](int i) { return B - (i + 1) * step - g; };
    for (int i = 0; i < n; ++i) {
        const int t = slotTop(i);
        const QColor fill = kind == 35 ? legendClasses[i].colour : colourLevels[colourMode ? 0 : 2][i].colour;
        painter->setPen(outline);
        painter->setBrush(fill);
        painter->drawRect(QRect(QPoint(x1, t + g), QPoint(x2, t + step - 1)));
        if (i % every != 0) continue;
        const QString label = ColourScaleLabel(i);
        const int textShift = fitLabel(label);
        const int centre = kind == 35 ? (x1 + x2) / 2 : 10550;
        QPen textPen = whitePen;
        if (kind == 35) {
            // White on the black outline of the label: readable on any class colour.
            DrawMarkedText(painter, centre - 6, t + textShift + 2 * g - 2, label, 1, 0, nullptr, nullptr);
        } else {
            // A white label on the light levels (yellow, light green, cyan)
            // has a contrast of about 1.1 with its box and cannot be read:
            // there it takes the least darkened shade that stands out.
            textPen.setColor(ReadableTextColour(Qt::white, fill));
        }
        painter->setPen(textPen);
        // A label over several lower boxes stands centred on its own.
        DrawMarkedText(painter, centre, t + textShift - (3 * g + S - step) / 2, label, 1, 0, nullptr, nullptr);
    }
    painter->restore();

    const bool arrowsShown = kind == 29 || (runState == -1 && kind != 4 && kind != 35);
    if (!arrowsShown || n <= 0 || !scaleArrows[0] || !scaleArrows[1]) return;
    const int T = slotTop(n - 1) + g;                                     // top of the highest box
    arrowRects[0] = QRect(QPoint(10350, T - 450), QPoint(10750, T - 50)); // scale up, above the boxes
    arrowRects[1] = QRect(QPoint(10350, B + 50), QPoint(10750, B + 450)); // scale down, below them
    const char *pictures[2] = {":/plottool/scaleup.gif", ":/plottool/scaledn.gif"};
    for (int k = 0; k < 2; ++k) {
        const QRectF place = mapToScene(QRectF(arrowRects[k])).boundingRect();
        const QRectF geometry(QPointF(std::round(place.left()), std::round(place.top())),
                              QPointF(std::round(place.right()), std::round(place.bottom())));
        const QPixmap picture(pictures[k]);
        if (!picture.isNull())
            scaleArrows[k]->setPixmap(
                picture.scaled(geometry.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        if (scaleArrowProxies[k])
            scaleArrowProxies[k]->setGeometry(geometry);
        else
            scaleArrows[k]->setGeometry(geometry.toRect());
    }
}
