// The chart of nuclides: its cells, their pictures and texts, zoom, clicks,
// the pick loop and scrolling. Reference colours are the stored defaults of
// the chart's colour groups (blue-green-red integers) turned into RGB by hand;
// the nuclei's decay modes are NUBASE2016's.
#include "chart_fixture.h"

#include "reactions/fusion.h"
#include "core/nuclei/material.h"
#include "views/isotope_item.h"
#include "widgets/chart_colours.h"
#include "views/tisotable.h"

#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <set>
#include <utility>

namespace {

using Nucleus = std::pair<int, int>; // Z, N

// The nuclei of the installed map with Z 1..120, N 0..200 and a code 1..18,
// read straight from the file (line Z, column N, code = character - '0').
std::set<Nucleus> NucleiInMapFile()
{
    std::set<Nucleus> nuclei;
    QFile file(QString(WAVO_CFG_DIR) + "/table2016.iso");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return nuclei;
    QTextStream in(&file);
    for (int z = 0; !in.atEnd(); ++z) {
        const QString line = in.readLine().trimmed();
        if (z < 1 || z > 120) continue;
        for (int n = 0; n <= 200 && n < line.size(); ++n) {
            const int code = line[n].toLatin1() - '0';
            if (code >= 1 && code <= 18) nuclei.insert({z, n});
        }
    }
    return nuclei;
}

class ChartViewTest : public ChartFixture
{
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        view = std::make_unique<TIsoTable>();
        view->resize(1200, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        view.reset();
        delete FusionCompound;
        FusionCompound = nullptr;
        ChartFixture::TearDown();
    }

    isotopeItem *Cell(int Z, int N) const
    {
        for (QGraphicsItem *item : view->Scene()->items(TIsoTable::CellCorner(Z, N) + QPointF(40, 40)))
            if (auto *cell = dynamic_cast<isotopeItem *>(item)) return cell;
        return nullptr;
    }
    // The viewport pixel of an item point of the cell of (Z, N).
    QPoint At(int Z, int N, QPointF itemPoint) const
    {
        return view->mapFromScene(TIsoTable::CellCorner(Z, N) + itemPoint);
    }
    void Centre(int Z, int N)
    {
        CurrentFragment->Set(Z, N, -1);
        view->locateAff();
    }
    QImage Picture()
    {
        view->RepaintAllItems();
        return Render(view->viewport());
    }
    QColor Pixel(const QImage &image, int Z, int N, QPointF itemPoint) const
    {
        return QColor(image.pixel(At(Z, N, itemPoint)));
    }
    // Whether a pixel of the colour lies within the item rectangle.
    bool Shows(const QImage &image, int Z, int N, QRectF itemRect, const QColor &colour) const
    {
        const QRect r = QRect(At(Z, N, itemRect.topLeft()), At(Z, N, itemRect.bottomRight()));
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (image.valid(x, y) && QColor(image.pixel(x, y)) == colour) return true;
        return false;
    }
    void Wheel(int deltaY)
    {
        const QPointF centre(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
        QWheelEvent event(centre, view->viewport()->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, deltaY),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    }
    void DoubleClick(Qt::MouseButton button, QPoint p)
    {
        QMouseEvent event(QEvent::MouseButtonDblClick, p, view->viewport()->mapToGlobal(p), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    // The cell's picture is sampled where no text or mark lies.
    static QPointF Free() { return QPointF(20, 65); }

    std::unique_ptr<TIsoTable> view;
};

} // namespace

TEST_F(ChartViewTest, OneCellPerKnownNucleusAtItsPlace)
{
    const std::set<Nucleus> expected = NucleiInMapFile();
    ASSERT_GT(expected.size(), 3000u);
    std::set<Nucleus> cells;
    for (QGraphicsItem *item : view->Scene()->items()) {
        auto *cell = dynamic_cast<isotopeItem *>(item);
        if (!cell) continue;
        EXPECT_EQ(cell->pos(), QPointF((cell->N + 1) * 80.0, 9680.0 - 80.0 * cell->Z));
        EXPECT_TRUE(cells.insert({cell->Z, cell->N}).second) << cell->Z << " " << cell->N;
    }
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(view->Scene()->sceneRect(), QRectF(0, 0, 16160, 9760));
    EXPECT_DOUBLE_EQ(view->transform().m11(), 0.85);
    // A rebuild gives the same cells again.
    view->Rebuild();
    int count = 0;
    for (QGraphicsItem *item : view->Scene()->items()) count += dynamic_cast<isotopeItem *>(item) != nullptr;
    EXPECT_EQ(size_t(count), expected.size());
}

TEST_F(ChartViewTest, CellsShowTheirDecayModeColours)
{
    ASSERT_EQ(DecayModeCode(10, 1), 0); // no 11Ne: an empty place
    Centre(6, 6);
    QImage image = Picture();
    WriteScreenshot(image, "chart_carbon");
    EXPECT_EQ(Pixel(image, 6, 6, Free()), QColor(192, 192, 192)); // 12C stable
    EXPECT_EQ(Pixel(image, 6, 5, Free()), QColor(255, 0, 0));     // 11C beta+
    EXPECT_EQ(Pixel(image, 6, 8, Free()), QColor(80, 0, 224));     // 14C beta-
    EXPECT_EQ(Pixel(image, 10, 1, Free()), QColor(120, 120, 120)); // empty place
    EXPECT_EQ(Cell(6, 6)->NameText().remove(QChar(0x2009)).remove(' '), "12C");
    EXPECT_TRUE(Cell(6, 6)->TextsShown());

    Centre(84, 128);
    image = Picture();
    EXPECT_EQ(Pixel(image, 84, 128, Free()), QColor(255, 255, 0)); // 212Po alpha

    // Close up, the outline is drawn in its own colour (further out its
    // one-unit pen is thinner than a pixel and fades into the cell).
    view->scale(4, 4);
    Centre(6, 6);
    image = Picture();
    EXPECT_TRUE(Shows(image, 6, 6, QRectF(0.5, 30, 1, 20), QColor(1, 200, 1)));
    EXPECT_TRUE(Shows(image, 6, 6, QRectF(79.5, 30, 1, 20), QColor(1, 200, 1)));
}

TEST_F(ChartViewTest, BandsMarkSettingsFragmentBeamAndCompoundNucleus)
{
    SettingFragment->Set(6, 7, -1); // 13C
    Projectile->Set(7, 7, 7);       // 14N
    Compound beryllium(4, 100, 1);
    FusionCompound = new C_fusion_compound(*Projectile, beryllium);
    FusionCompound->Set(6, 8, -1); // the compound nucleus taken as 14C
    const QPointF band(5, 20);
    Centre(6, 7);
    QImage image = Picture();
    EXPECT_EQ(Pixel(image, 6, 7, band), QColor(255, 255, 255));
    EXPECT_EQ(Pixel(image, 7, 7, band), QColor(255, 255, 0));
    EXPECT_EQ(Pixel(image, 6, 8, band), QColor(80, 0, 224)); // no band outside fusion
    EXPECT_EQ(Cell(6, 7)->NameColour(), QColor(Qt::black));
    OptionsRecord->Reaction = 1;
    image = Picture();
    WriteScreenshot(image, "chart_bands");
    EXPECT_EQ(Pixel(image, 6, 8, band), QColor(32, 182, 32));
    EXPECT_EQ(Pixel(image, 6, 6, band), QColor(192, 192, 192));
}

TEST_F(ChartViewTest, UnboundAndUnknownNucleiFollowTheirSwitches)
{
    // The first unbound and unknown nuclei of the map.
    Nucleus unbound{0, 0}, unknown{0, 0};
    for (int z = 1; z <= 120 && (!unbound.first || !unknown.first); ++z)
        for (int n = 0; n <= 200; ++n) {
            if (!unbound.first && DecayModeCode(z, n) == DecayUnbound) unbound = {z, n};
            if (!unknown.first && DecayModeCode(z, n) == DecayUnknown) unknown = {z, n};
        }
    ASSERT_GT(unbound.first, 0);
    ASSERT_GT(unknown.first, 0);
    // Background colours of the two codes: 4737096 = 0x484848 and 8421504 = 0x808080.
    struct Case
    {
        Nucleus nucleus;
        int32_t OptionsRecordType::*flag;
        QColor colour;
    };
    const Case cases[] = {{unbound, &OptionsRecordType::ShowUnbound, QColor(72, 72, 72)},
                          {unknown, &OptionsRecordType::ShowUnknown, QColor(128, 128, 128)}};
    view->scale(4, 4);
    OptionsRecord->Reaction = 0;
    OptionsRecord->display1 = Ccalc::AllReactionsColumn;
    for (const Case &c : cases) {
        const auto [z, n] = c.nucleus;
        Centre(z, n);
        DiscoveryMap[z * ChartRowLength + n] = '3';
        OptionsRecord->DiscoveryHistory = 1;
        OptionsRecord->*c.flag = 1;
        AddRow(z, n, 0, 1234.5, 0.25);
        AddRow(z, n, 0, 10.0, 0.5);
        QImage image = Picture();
        EXPECT_EQ(Pixel(image, z, n, Free()), c.colour) << z << " " << n;
        EXPECT_EQ(Pixel(image, z, n, QPointF(4.6, 4.6)), QColor(180, 0, 180)); // discovery mark, on
        EXPECT_EQ(Cell(z, n)->ValueTextShown(0), "1.23e+3");
        OptionsRecord->*c.flag = 0;
        image = Picture();
        EXPECT_EQ(Pixel(image, z, n, Free()), QColor(120, 120, 120)) << z << " " << n;
        EXPECT_EQ(Pixel(image, z, n, QPointF(4.6, 4.6)), QColor(150, 150, 150)); // grey mark stays
        EXPECT_FALSE(Cell(z, n)->TextsShown());
        // No count or value of the vanished nucleus stays on the background.
        for (const QGraphicsItem *text : Cell(z, n)->childItems()) EXPECT_FALSE(text->isVisible());
        ClearResultTable();
        OptionsRecord->DiscoveryHistory = 0;
        image = Picture();
        EXPECT_EQ(Pixel(image, z, n, QPointF(4.6, 4.6)), QColor(120, 120, 120));
    }
}

TEST_F(ChartViewTest, ResultsShowCountValuesAndMarksAndOneRowShowsNoCount)
{
    OptionsRecord->Reaction = 0;
    OptionsRecord->display1 = Ccalc::AllReactionsColumn;     // "%.2e"
    OptionsRecord->display2 = Ccalc::TotalTransmissionColumn; // per cent, "%.3f"
    AddRow(6, 6, 0, 1234.5, 0.25);
    AddRow(6, 6, 0, 10.0, 0.5);
    AddRow(6, 5, 2, 55.0, 0.005); // 11C only from another mechanism
    view->scale(4, 4);
    Centre(6, 6);
    QImage image = Picture();
    WriteScreenshot(image, "chart_results");
    isotopeItem *carbon12 = Cell(6, 6);
    EXPECT_EQ(carbon12->CountText(), "2");
    EXPECT_EQ(carbon12->CountColour(), QColor(127, 31, 40));
    EXPECT_TRUE(carbon12->TextsShown());
    EXPECT_EQ(carbon12->ValueTextShown(0), "1.23e+3");
    EXPECT_EQ(carbon12->ValueTextShown(1), "25%");
    // The label colour of stable nuclei: 5996873 = 0x5B8149 stored, RGB(73, 129, 91).
    EXPECT_EQ(carbon12->ValueColour(0), QColor(73, 129, 91));
    EXPECT_FALSE(Shows(image, 6, 6, QRectF(8.5, 74.5, 4.5, 4.5), QColor(180, 180, 180)));

    Centre(6, 5);
    image = Picture();
    isotopeItem *carbon11 = Cell(6, 5);
    EXPECT_EQ(Pixel(image, 6, 5, QPointF(10.5, 76.5)), QColor(180, 180, 180));
    // The mark is edged with the cell outline's pen, which nothing has
    // replaced before it (no highlight, no other marks).
    EXPECT_TRUE(Shows(image, 6, 5, QRectF(7.7, 75.5, 0.8, 3), QColor(1, 200, 1)));
    EXPECT_EQ(carbon11->ValueTextShown(0), "5.5e+1");
    EXPECT_EQ(carbon11->ValueTextShown(1), "0.5%");
    EXPECT_EQ(carbon11->ValueColour(0), QColor(128, 128, 255));
    EXPECT_TRUE(carbon11->CountText().isEmpty());

    // Other charge states mark only while charge states are on.
    EXPECT_FALSE(Shows(image, 6, 5, QRectF(2.5, 74.5, 4.5, 4.5), QColor(255, 255, 0)));

    ClearResultTable();
    Picture();
    EXPECT_TRUE(carbon11->ValueTextShown(0).isEmpty());
    EXPECT_TRUE(carbon11->ValueTextShown(1).isEmpty());
    Centre(6, 6);
    Picture();
    EXPECT_TRUE(carbon12->CountText().isEmpty());
    EXPECT_TRUE(carbon12->ValueTextShown(0).isEmpty());

    // Two rows, then (with no repaint between) cleared and one calculated
    // again: the cell shows the one row's values and no count.
    AddRow(6, 6, 0, 1234.5, 0.25);
    AddRow(6, 6, 0, 10.0, 0.5);
    Picture();
    EXPECT_EQ(carbon12->CountText(), "2");
    ClearResultTable();
    AddRow(6, 6, 0, 10.0, 0.5);
    Picture();
    EXPECT_EQ(carbon12->ValueTextShown(1), "50%");
    EXPECT_TRUE(carbon12->CountText().isEmpty());
}

// A cell keeps the picture of its last paint in device pixels: results
// that arrive later show only after the chart's forced repaint, which every
// change of results or options goes through (a scroll moves the kept
// pictures). Also after a zoom, which paints the cells at the new size, the
// forced repaint still brings the new values.
TEST_F(ChartViewTest, CellsKeepTheirPicturesUntilTheForcedRepaint)
{
    OptionsRecord->Reaction = 0;
    OptionsRecord->display1 = Ccalc::AllReactionsColumn;
    OptionsRecord->display2 = Ccalc::TotalTransmissionColumn;
    // A small view: the device pictures of its cells and their texts stay
    // within the application's pixmap cache, which would otherwise drop some
    // of them and so repaint those cells.
    view->resize(500, 400);
    view->scale(4, 4);
    Centre(6, 6);
    isotopeItem *carbon12 = Cell(6, 6);
    ASSERT_NE(carbon12, nullptr);
    EXPECT_EQ(carbon12->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
    const QImage before = Picture();
    const QRect cell(At(6, 6, QPointF(3, 30)), At(6, 6, QPointF(78, 72)));
    AddRow(6, 6, 0, 1234.5, 0.25);
    view->viewport()->update();
    const QImage kept = Render(view->viewport());
    EXPECT_EQ(kept.copy(cell), before.copy(cell));
    EXPECT_TRUE(carbon12->ValueTextShown(0).isEmpty());

    const QImage repainted = Picture();
    EXPECT_NE(repainted.copy(cell), before.copy(cell));
    EXPECT_EQ(carbon12->ValueTextShown(0), "1.23e+3");

    // Zoomed in further, then a second row: the count comes with the repaint.
    Wheel(120);
    Centre(6, 6);
    Render(view->viewport());
    AddRow(6, 6, 0, 10.0, 0.5);
    Picture();
    EXPECT_EQ(carbon12->CountText(), "2");
    const QImage zoomed = Picture();
    const QColor countColour(127, 31, 40);
    bool countShown = false;
    const QRect topRight(At(6, 6, QPointF(50, 20)), At(6, 6, QPointF(80, 40)));
    for (int x = topRight.left(); x <= topRight.right(); ++x)
        for (int y = topRight.top(); y <= topRight.bottom(); ++y)
            countShown = countShown || (zoomed.valid(x, y) && QColor(zoomed.pixel(x, y)) == countColour);
    EXPECT_TRUE(countShown);
}

// The texts stand where they belong: the name with its raised mass number
// centred at the top, the count at the right and the two values centred
// below. A cell of the chart and a reference scene of rich-text items placed
// by hand over the cell's colour are rendered at a reading scale and at a
// close one; inside the outline every pixel agrees.
TEST_F(ChartViewTest, CellTextsDrawAsRichTextItemsWould)
{
    OptionsRecord->Reaction = 0;
    OptionsRecord->display1 = Ccalc::AllReactionsColumn;
    OptionsRecord->display2 = Ccalc::TotalTransmissionColumn;
    AddRow(6, 6, 0, 1234.5, 0.25);
    AddRow(6, 6, 0, 10.0, 0.5);
    const QRectF cellRect(TIsoTable::CellCorner(6, 6), QSizeF(81, 81));
    auto render = [&](QGraphicsScene &scene, double scale) {
        QImage image((cellRect.size() * scale).toSize(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHints(view->renderHints());
        scene.render(&painter, QRectF(QPointF(), image.size()), cellRect);
        return image;
    };
    for (const double scale : {0.85, 3.4}) {
        const QImage chart = render(*view->Scene(), scale);
        const isotopeItem *cell = Cell(6, 6);
        ASSERT_TRUE(cell->TextsShown());
        ASSERT_FALSE(cell->CountText().isEmpty());
        ASSERT_FALSE(cell->ValueTextShown(1).isEmpty());

        QGraphicsScene reference;
        reference.setSceneRect(view->Scene()->sceneRect());
        reference.addRect(cellRect, Qt::NoPen, QColor(192, 192, 192)); // 12C stable
        auto addText = [&](const QString &html, const QColor &colour, auto place) {
            auto *item = reference.addText(QString());
            item->setHtml(html);
            item->setDefaultTextColor(colour);
            item->setPos(cellRect.topLeft() + place(item->boundingRect().width()));
        };
        const int step = cell->fontStep;
        addText(cell->Label(), cell->NameColour(), [](double w) { return QPointF((80 - w) * 0.5, 1); });
        addText(cell->CountHtml(), cell->CountColour(), [&](double w) { return QPointF(80 - w + 2, 2 * step + 24); });
        for (int k = 0; k < 2; ++k)
            addText(cell->ValueHtml(k), cell->ValueColour(k),
                    [&](double w) { return QPointF((80 - w) * 0.5, (step + 17) * k + 35); });
        const QImage expected = render(reference, scale);

        // Inside the outline (two units in), where only texts lie on the cell colour.
        const int inset = int(std::ceil(2 * scale));
        int inked = 0, differing = 0;
        for (int y = inset; y < chart.height() - inset; ++y)
            for (int x = inset; x < chart.width() - inset; ++x) {
                differing += chart.pixel(x, y) != expected.pixel(x, y);
                inked += QColor(expected.pixel(x, y)) != QColor(192, 192, 192);
            }
        EXPECT_GT(inked, 40) << scale; // the reference does show text
        EXPECT_EQ(differing, 0) << scale;
        if (differing) {
            WriteScreenshot(chart, QString("chart_cell_texts_%1").arg(scale));
            WriteScreenshot(expected, QString("chart_cell_texts_expected_%1").arg(scale));
        }
    }
}

// A square in a colour with its outline in the outline colour, one
// rectangle from (1, 1) to (80, 80).
class StrokedSquare : public QGraphicsItem
{
public:
    explicit StrokedSquare(const QColor &colour) : colour(colour) {}
    QRectF boundingRect() const override { return QRectF(0, 0, 81, 81); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->setPen(QColor(1, 200, 1));
        painter->setBrush(colour);
        painter->drawRect(QRect(QPoint(1, 1), QPoint(80, 80)));
    }
    QColor colour;
};

// Far out a cell is only its square: the decay-mode colour with the outline
// (no band, mark or text), and a hidden nucleus has none. A block of cells
// of light nuclei is rendered at such scales and at sub-pixel offsets, next
// to a scene of outlined squares in the same places, colours and order, and
// every pixel is compared.
TEST_F(ChartViewTest, FarOutEveryShownNucleusIsOnlyItsOutlinedSquare)
{
    SettingFragment->Set(6, 7, -1); // a band that must not show
    OptionsRecord->DiscoveryHistory = 1;
    OptionsRecord->Reaction = 0;
    OptionsRecord->display1 = Ccalc::AllReactionsColumn;
    AddRow(6, 6, 0, 1234.5, 0.25);
    AddRow(6, 6, 0, 10.0, 0.5);
    QGraphicsScene reference;
    reference.setSceneRect(view->Scene()->sceneRect());
    reference.setItemIndexMethod(QGraphicsScene::NoIndex);
    reference.setBackgroundBrush(view->Scene()->backgroundBrush());
    // Hidden unbound and unknown nuclei leave the background.
    auto shown = [](int code) {
        return code > 0 && !(code == DecayUnbound && !OptionsRecord->ShowUnbound) &&
               !(code == DecayUnknown && !OptionsRecord->ShowUnknown);
    };
    int hidden = 0;
    for (int z = 1; z <= 14; ++z)
        for (int n = 0; n <= 14; ++n) {
            const int code = DecayModeCode(z, n);
            hidden += code > 0 && !shown(code);
            if (!shown(code)) continue;
            auto *square = new StrokedSquare(BgrColour(DecayBackgroundColours[code]));
            square->setPos(TIsoTable::CellCorner(z, n));
            reference.addItem(square);
        }
    EXPECT_GT(hidden, 0); // the block holds hidden nuclei
    const QRectF block(TIsoTable::CellCorner(12, 1), QSizeF(12 * 80, 10 * 80));
    for (const double scale : {0.13, 0.21, 0.29, 0.37})
        for (const double offset : {0.0, 0.19, 0.31, 0.5, 0.64, 0.77, 0.93}) {
            const QRectF source = block.translated(offset, 2 * offset / 3);
            auto render = [&](QGraphicsScene &scene) {
                QImage image((block.size() * scale).toSize(), QImage::Format_RGB32);
                image.fill(Qt::black);
                QPainter painter(&image);
                scene.render(&painter, QRectF(QPointF(), image.size()), source);
                return image;
            };
            // The cells' device pictures are made anew for each offset, as
            // a forced repaint makes them (a kept picture is only moved by
            // whole pixels when the view moves).
            view->RepaintAllItems();
            const QImage chart = render(*view->Scene()), expected = render(reference);
            int painted = 0, differing = 0;
            // The outline, thinner than a pixel out here, is blended into
            // what lies under it, and through a cell's cached picture that
            // blend differs from a direct one: the pixels within a pixel and
            // a half of the cell edges are left out.
            auto nearEdge = [&](double sceneCoordinate) {
                const double d = std::fmod(sceneCoordinate - 1 + 8000, 80.0);
                return std::min(d, 80 - d) < 1.5 / scale;
            };
            for (int y = 0; y < chart.height(); ++y)
                for (int x = 0; x < chart.width(); ++x) {
                    if (nearEdge(source.left() + (x + 0.5) / scale) || nearEdge(source.top() + (y + 0.5) / scale))
                        continue;
                    painted += QColor(expected.pixel(x, y)) != QColor(120, 120, 120);
                    differing += chart.pixel(x, y) != expected.pixel(x, y);
                }
            EXPECT_GT(painted, 1000) << scale << " " << offset;
            EXPECT_EQ(differing, 0) << scale << " " << offset;

        }
}

TEST(ChartCellTexts, ValuesFollowTheColumnFormatAndPerCentRule)
{
    struct Case
    {
        double value;
        const char *format;
        bool percent;
        const char *text;
    };
    const Case cases[] = {
        {0.005, "%.3f", true, "0.5%"},      // 0.5 %: the column's own format, zeros trimmed
        {1.5, "%.3f", true, "1.5e+2%"},     // 150 %: above 100
        {0.000005, "%.3f", true, "5e-4%"},  // 0.0005 %: below 0.001
        {1.0, "%.3f", true, "100%"},        // exactly 100 % keeps the format
        {12345.0, "%.2e", false, "1.23e+4"}, // exponent shortened
        {2.5e-12, "%.2e", false, "2.5e-12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isotopeItem::ValueText(c.value, c.format, c.percent), c.text) << c.value;
}

TEST_F(ChartViewTest, FontSizesHaveFloors)
{
    ChartFontSize = -5;
    AddRow(6, 6, 0, 1.0, 0.5);
    AddRow(6, 6, 0, 2.0, 0.5);
    view->Rebuild();
    Centre(6, 6);
    Picture();
    isotopeItem *cell = Cell(6, 6);
    EXPECT_TRUE(cell->Label().startsWith("<font size=3>"));
    EXPECT_TRUE(cell->CountHtml().startsWith("<font size=2>"));
    EXPECT_TRUE(cell->ValueHtml(0).startsWith("<font size=3>"));
    EXPECT_EQ(cell->fontStep, 0);

    ChartFontSize = 2;
    AppFontSize = 10;
    view->Rebuild();
    Picture();
    cell = Cell(6, 6);
    EXPECT_TRUE(cell->Label().startsWith("<font size=8>"));
    EXPECT_TRUE(cell->CountHtml().startsWith("<font size=5>"));
    EXPECT_TRUE(cell->ValueHtml(0).startsWith("<font size=6>"));
    EXPECT_EQ(cell->fontStep, 4);
}

TEST_F(ChartViewTest, WheelZoomsByOneFactorPerEvent)
{
    Wheel(120);
    EXPECT_NEAR(view->transform().m11(), 0.85 * 1.15, 1e-12);
    Wheel(0); // a purely horizontal wheel zooms out
    EXPECT_NEAR(view->transform().m11(), 0.85, 1e-12);
    Wheel(360); // three notches still give one factor
    EXPECT_NEAR(view->transform().m11(), 0.85 * 1.15, 1e-12);
    Wheel(-120);
    for (int i = 0; i < 5; ++i) Wheel(-120);
    EXPECT_NEAR(view->transform().m11(), 0.423, 5e-4);
    Centre(6, 6);
    Picture();
    EXPECT_TRUE(Cell(6, 6)->TextsShown());
    Wheel(-120);
    EXPECT_NEAR(view->transform().m11(), 0.367, 5e-4);
    QImage image = Picture();
    EXPECT_FALSE(Cell(6, 6)->TextsShown());
    EXPECT_EQ(Pixel(image, 6, 6, QPointF(40, 40)), QColor(192, 192, 192));
}

TEST_F(ChartViewTest, ClicksPickAndAskTheMainWindow)
{
    Centre(6, 6);
    QSignalSpy show(view.get(), &TIsoTable::sendCallTransmissionShow);
    QSignalSpy noshow(view.get(), &TIsoTable::sendCallTransmissionNoshow);
    QSignalSpy database(view.get(), &TIsoTable::sendCallDatabaseShow);
    QSignalSpy clear(view.get(), &TIsoTable::sendCallTransmissionClear);
    QWidget *port = view->viewport();

    QTest::mousePress(port, Qt::RightButton, {}, At(6, 5, {40, 60}));
    QTest::mouseRelease(port, Qt::RightButton, {}, At(6, 5, {40, 60}));
    EXPECT_EQ(CurrentFragment->Z, 6);
    EXPECT_EQ(CurrentFragment->N, 5);
    EXPECT_EQ(show.count(), 1);
    QTest::mousePress(port, Qt::MiddleButton, {}, At(6, 8, {40, 60}));
    QTest::mouseRelease(port, Qt::MiddleButton, {}, At(6, 8, {40, 60}));
    EXPECT_EQ(CurrentFragment->N, 8);
    EXPECT_EQ(noshow.count(), 1);
    QTest::mousePress(port, Qt::LeftButton, {}, At(7, 7, {40, 60}));
    QTest::mouseRelease(port, Qt::LeftButton, {}, At(7, 7, {40, 60}));
    EXPECT_EQ(CurrentFragment->Z, 6);
    EXPECT_EQ(CurrentFragment->N, 8);
    EXPECT_EQ(show.count() + noshow.count(), 2);

    DoubleClick(Qt::LeftButton, At(7, 7, {40, 60}));
    EXPECT_EQ(database.count(), 1);
    EXPECT_EQ(CurrentFragment->Z, 7);
    EXPECT_FALSE(view->ClickLocked()); // a left double click unlocks at once
    DoubleClick(Qt::MiddleButton, At(6, 6, {40, 60}));
    EXPECT_EQ(clear.count(), 1);
    EXPECT_EQ(CurrentFragment->Z, 6);
    QTest::qWait(450);
    DoubleClick(Qt::RightButton, At(6, 7, {40, 60}));
    EXPECT_EQ(noshow.count(), 2);
    EXPECT_EQ(CurrentFragment->N, 7);
    // Presses within 400 ms of the double click do nothing.
    QTest::mousePress(port, Qt::RightButton, {}, At(6, 5, {40, 60}));
    QTest::mouseRelease(port, Qt::RightButton, {}, At(6, 5, {40, 60}));
    EXPECT_EQ(CurrentFragment->N, 7);
    EXPECT_EQ(show.count(), 1);
    QTest::qWait(450);
    QTest::mousePress(port, Qt::RightButton, {}, At(6, 5, {40, 60}));
    EXPECT_EQ(CurrentFragment->N, 5);
    EXPECT_EQ(show.count(), 2);
    QTest::mouseRelease(port, Qt::RightButton, {}, At(6, 5, {40, 60}));
}

TEST_F(ChartViewTest, EmptyPlaceSetsZAndNWithNoCode)
{
    Centre(6, 6);
    Creglage nucleus(1, 0, -1);
    EXPECT_LE(view->PickNucleusAt(At(10, 1, {40, 40}), nucleus), 0);
    EXPECT_EQ(nucleus.Z, 10);
    EXPECT_EQ(nucleus.N, 1);
    EXPECT_EQ(view->PickNucleusAt(At(6, 8, {40, 40}), nucleus), DecayBetaMinus);
    EXPECT_EQ(nucleus.Z, 6);
    EXPECT_EQ(nucleus.N, 8);
}

TEST_F(ChartViewTest, PickLoopPicksCancelsAndTimesOut)
{
    Centre(50, 70);
    const QPoint tin = At(50, 68, {40, 60});
    QTimer::singleShot(50, [&] { QTest::mousePress(view->viewport(), Qt::RightButton, {}, tin); });
    EXPECT_TRUE(view->PickFromChart());
    // The button comes up over the picked nucleus, now centred.
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, At(50, 68, {40, 60}));
    EXPECT_EQ(CurrentFragment->Z, 50);
    EXPECT_EQ(CurrentFragment->N, 68);
    // The picked nucleus is centred (within one cell of 68 pixels).
    const QPoint centre = view->viewport()->rect().center();
    EXPECT_LE(std::abs(At(50, 68, {40, 40}).x() - centre.x()), 68);
    EXPECT_LE(std::abs(At(50, 68, {40, 40}).y() - centre.y()), 68);

    QTimer::singleShot(50, [&] { QTest::keyClick(view.get(), Qt::Key_Escape); });
    EXPECT_FALSE(view->PickFromChart());
    QTimer::singleShot(50, [&] { DoubleClick(Qt::RightButton, tin); });
    EXPECT_FALSE(view->PickFromChart());
    QTest::qWait(450);
    // A left press during the pick drags and does not pick.
    CurrentFragment->Set(50, 70, -1);
    QTimer::singleShot(50, [&] { QTest::mousePress(view->viewport(), Qt::LeftButton, {}, tin); });
    QTimer::singleShot(100, [&] { QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, tin); });
    QTimer::singleShot(150, [&] { QTest::keyClick(view.get(), Qt::Key_Escape); });
    EXPECT_FALSE(view->PickFromChart());
    EXPECT_EQ(CurrentFragment->N, 70);

    // No click: the loop gives up.
    const int savedTimeout = TIsoTable::PickTimeoutMs;
    TIsoTable::PickTimeoutMs = 200;
    EXPECT_FALSE(view->PickFromChart());
    TIsoTable::PickTimeoutMs = savedTimeout;
    EXPECT_EQ(view->PickState(), -1);
    EXPECT_FALSE(view->PickRunning());
    // Right clicks work again afterwards.
    QSignalSpy show(view.get(), &TIsoTable::sendCallTransmissionShow);
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, At(50, 71, {40, 60}));
    EXPECT_EQ(show.count(), 1);
    EXPECT_EQ(CurrentFragment->N, 71);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, At(50, 71, {40, 60}));
}

// A press during a pick reaches the view in the view's coordinates, shifted
// by its frame against the viewport's; one pixel short of the next cell's
// edge it still picks the cell under the pointer, not the next one.
TEST_F(ChartViewTest, PickNextToACellsEdgeTakesTheCellUnderThePointer)
{
    ASSERT_GE(view->frameWidth(), 1);
    Centre(50, 70);
    Creglage probe(1, 0, -1);
    // The first viewport column and row that belong to 50Sn-69 and to 49In-68.
    int edgeX = At(50, 68, {40, 40}).x(), edgeY = At(50, 68, {40, 40}).y();
    const int y = edgeY;
    while (view->PickNucleusAt(QPoint(edgeX, y), probe), probe.N == 68) ++edgeX;
    ASSERT_EQ(probe.N, 69);
    const int x = At(50, 68, {40, 40}).x();
    while (view->PickNucleusAt(QPoint(x, edgeY), probe), probe.Z == 50) ++edgeY;
    ASSERT_EQ(probe.Z, 49);
    for (const QPoint p : {QPoint(edgeX - 1, y), QPoint(x, edgeY - 1)}) {
        Centre(50, 70);
        CurrentFragment->Set(1, 0, -1);
        QTimer::singleShot(50, [&] { QTest::mousePress(view->viewport(), Qt::RightButton, {}, p); });
        EXPECT_TRUE(view->PickFromChart());
        EXPECT_EQ(CurrentFragment->Z, 50) << p.x() << " " << p.y();
        EXPECT_EQ(CurrentFragment->N, 68) << p.x() << " " << p.y();
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, p);
    }
}

TEST_F(ChartViewTest, PickHookAndCancelEndTheLoop)
{
    TIsoTable::PickHook = [](TIsoTable &table) {
        EXPECT_TRUE(table.PickRunning());
        CurrentFragment->Set(50, 68, -1);
        return true;
    };
    EXPECT_TRUE(view->PickFromChart());
    EXPECT_EQ(CurrentFragment->N, 68);
    TIsoTable::PickHook = [](TIsoTable &) { return false; };
    EXPECT_FALSE(view->PickFromChart());
    // A cancel inside the loop wins over the hook's answer.
    TIsoTable::PickHook = [](TIsoTable &table) {
        table.CancelPick();
        return true;
    };
    EXPECT_FALSE(view->PickFromChart());
    TIsoTable::PickHook = nullptr;
    QTimer::singleShot(50, [&] { view->CancelPick(); });
    EXPECT_FALSE(view->PickFromChart());
}

TEST_F(ChartViewTest, LocateAndScrollMoveTheView)
{
    const QPoint centre = view->viewport()->rect().center();
    for (Nucleus nucleus : {Nucleus{50, 70}, Nucleus{20, 28}, Nucleus{92, 146}}) {
        Centre(nucleus.first, nucleus.second);
        const QPoint cell = At(nucleus.first, nucleus.second, {40, 40});
        EXPECT_LE(std::abs(cell.x() - centre.x()), 68) << nucleus.first;
        EXPECT_LE(std::abs(cell.y() - centre.y()), 68) << nucleus.first;
    }
    const int dx[10] = {0, 0, -1, 1, 0, 0, -1, -1, 1, 1};
    const int dy[10] = {0, 0, 0, 0, -1, 1, -1, 1, -1, 1};
    QScrollBar *h = view->horizontalScrollBar();
    QScrollBar *v = view->verticalScrollBar();
    for (int code = 2; code <= 9; ++code) {
        Centre(50, 70);
        const int H = h->value(), V = v->value();
        view->ScrollView(code);
        EXPECT_EQ(h->value() - H, dx[code] * (h->pageStep() / 2)) << code;
        EXPECT_EQ(v->value() - V, dy[code] * (v->pageStep() / 2)) << code;
        // The nucleus under the middle of the view is current.
        const QPointF middle = view->mapToScene(QPoint(h->pageStep() / 2, v->pageStep() / 2));
        EXPECT_NEAR(CurrentFragment->N, std::floor(middle.x() / 80) - 1, 1) << code;
        EXPECT_NEAR(CurrentFragment->Z, 121 - std::floor(middle.y() / 80), 1) << code;
    }
    Centre(50, 70);
    CurrentFragment->Set(20, 28, -1);
    view->ScrollView(1);
    EXPECT_EQ(CurrentFragment->Z, 20); // code 1 only centres
    EXPECT_EQ(CurrentFragment->N, 28);
    EXPECT_LE(std::abs(At(20, 28, {40, 40}).x() - centre.x()), 68);
}
