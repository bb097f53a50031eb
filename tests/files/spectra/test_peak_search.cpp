// The two-stage peak search on small spectra written for each case: the
// result table, the model spectra in every written format, the chain rules
// and the failures.
#include "files/spectra/peak_search.h"

#include "core/distributions/distribution2.h"
#include "core/gui_services.h"
#include "line_counts.h"
#include "tests/support/message_recorder.h"
#include "tests/support/text_files.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A spot: area, centre (x, y) and widths in channels.
struct Spot
{
    double area, x, y, sx, sy;
};

// The percentages a search sets.
struct GaugeRecorder : ProgressGauge
{
    std::vector<int> values;
    void Start(const QString &, const QString &, int, int, int, int) override {}
    void SetValue(int value) override { values.push_back(value); }
    bool Cancelled() const override { return false; }
    void Stop() override {}
};

// One row of the result table.
struct ResultLine
{
    int n = 0;
    std::vector<double> v;
};

struct PeakSearchTest : ::testing::Test
{
    QTemporaryDir dir;
    MessageRecorder recorder;
    BiSearchSettingsRecord settings;
    BiSearchData data;
    PeakSearchTest() { data.resultPath = dir.filePath("result.bir"); }

    // A two-dimensional BRAL ASCII spectrum of nx x ny channels with integer
    // counts; returns the counts.
    std::vector<uint16_t> WriteSpots(int nx, int ny, const std::vector<Spot> &spots,
                                     const char *name = "in.spa")
    {
        std::vector<uint16_t> counts(size_t(nx * ny), 0);
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                double v = 0;
                for (const Spot &s : spots)
                    v += LineCounts(x, 1, s.x, s.sx) * LineCounts(y, s.area, s.y, s.sy);
                counts[size_t(y * nx + x)] = uint16_t(std::lround(v));
            }
        WriteRows(nx, ny, counts, name);
        return counts;
    }
    void WriteRows(int nx, int ny, const std::vector<uint16_t> &counts, const char *name = "in.spa")
    {
        SpectrumFileInfo info;
        info.path = dir.filePath(name);
        SpectrumHeader header;
        std::memcpy(header.name, "spots", 5);
        std::memcpy(header.date, "03-Sep-2005", 11);
        std::memcpy(header.time, "12:34:56", 8);
        header.xTitle[0] = 'X';
        header.yTitle[0] = 'Y';
        header.nx = nx;
        header.ny = ny;
        ASSERT_EQ(WriteAsciiSpectrumCounts(nullptr, info, counts.data(), header, nullptr), 777);
        data.inputInfo = SpectrumFileInfo();
        data.inputInfo.path = info.path;
        settings.xmin = settings.ymin = 0;
        settings.xmax = nx - 1;
        settings.ymax = ny - 1;
    }
    // The sum of the counts of one spot alone, as integer counts.
    static double SpotCounts(int nx, int ny, const Spot &s)
    {
        double sum = 0;
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                sum += std::lround(LineCounts(x, 1, s.x, s.sx) * LineCounts(y, s.area, s.y, s.sy));
        return sum;
    }
    // A one-dimensional input spectrum of the given text and format.
    void UseInput1D(const char *name, const std::string &text, int format)
    {
        WriteText(dir.filePath(name), text);
        data.inputInfo = SpectrumFileInfo();
        data.inputInfo.path = dir.filePath(name);
        data.inputInfo.dimension = 1;
        data.inputInfo.format = format;
    }
    // Searches with the model written in the given format and file; the
    // written file's text.
    std::string SearchWithOutput(int dimension, int format, const char *name)
    {
        data.outputInfo = SpectrumFileInfo();
        data.outputInfo.dimension = dimension;
        data.outputInfo.format = format;
        data.outputInfo.path = dir.filePath(name);
        data.outputInfo.name = "model";
        data.outputInfo.xTitle = dimension == 1 ? "E" : "X";
        data.outputInfo.yTitle = dimension == 1 ? "" : "Y";
        data.createOutput = true;
        EXPECT_EQ(BiPeakSearch(data, settings), 1);
        EXPECT_TRUE(data.createOutput);
        return ReadText(data.outputInfo.path);
    }
    std::vector<ResultLine> Results() const
    {
        const QString text = QString::fromStdString(ReadText(data.resultPath));
        std::vector<ResultLine> lines;
        const QStringList rows = text.split('\n');
        for (int k = 1; k < rows.size(); ++k) {
            const QStringList f = rows[k].split(',');
            ResultLine line;
            line.n = f[0].trimmed().toInt();
            for (int j = 1; j < f.size() - 2; ++j) line.v.push_back(f[j].trimmed().toDouble());
            lines.push_back(line);
        }
        return lines;
    }
};

} // namespace

TEST_F(PeakSearchTest, OneDimensionalLinesAndTheirModel)
{
    // Lines of area 500 and 5 (sigma 3 channels) in a text spectrum of 200 channels at X = 0..199.
    std::string text = "Channel Events\n";
    for (int i = 0; i < 200; ++i)
        text += std::to_string(i) + " " +
                std::to_string(LineCounts(i, 500, 60, 3) + LineCounts(i, 5, 140, 3)) + "\n";
    UseInput1D("line.txt", text, 0);
    settings.xsigma = 3;
    settings.xmin = 0;
    settings.xmax = 199;
    data.createOutput = false;
    std::vector<std::vector<int>> progress;
    data.showSearchProgress = [&progress](int a, int b, int c, int d, int e, int f, bool g) {
        progress.push_back({a, b, c, d, e, f, g});
    };
    ASSERT_EQ(BiPeakSearch(data, settings), 1);
    EXPECT_EQ(data.inputInfo.status, 777);
    const std::string table = ReadText(data.resultPath);
    ASSERT_EQ(table.find(" N ,  Area   ,  Amp  , xmean ,  xmax ,  Sigx,   Name,  Good \n  1,"), 0u) << table;
    EXPECT_EQ(table.back(), '1'); // no final line break
    const std::vector<ResultLine> lines = Results();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(data.summary.GoodPeakCount, 1);
    // Both lines were found; only the large one is good.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), (std::vector<int>{0, 0, 0, -1, -1, -1, 0}));
    EXPECT_EQ(progress.back(), (std::vector<int>{1, 2, 1, 0, 0, 0, 1}));
    const double area = lines[0].v[0], amp = lines[0].v[1], xmean = lines[0].v[2], sigx = lines[0].v[4];
    EXPECT_NEAR(area, 500, 0.01 * 500);
    EXPECT_NEAR(xmean, 60, 0.1);

    // The model at the centre and at +-2 Sigx: Amp exp(-(x - xmean)^2 / 2 Sigx^2)
    // from the table's own (rounded) values.
    ASSERT_TRUE(data.outputSpectrum1D);
    const distribution2 &model = *data.outputSpectrum1D;
    ASSERT_EQ(model.n, 199);
    for (int x : {60, int(std::lround(60 - 2 * sigx)), int(std::lround(60 + 2 * sigx))}) {
        const double expected = amp * std::exp(-(x - xmean) * (x - xmean) / (2 * sigx * sigx));
        EXPECT_NEAR(model.values[x], expected, 0.002 * amp) << x;
        EXPECT_EQ(model.x[x], x);
    }
    // The small line has no model.
    EXPECT_EQ(model.values[140], 0);
}

TEST_F(PeakSearchTest, OneDimensionalOutputFormats)
{
    // A line of area 1000, sigma 1.5, at channel 8 of a BRAL ASCII spectrum of 16 channels.
    std::string text =
        "\"line\" (16)\n*** Sep 3 12:34:56 2005\n 1\n1 word\n(\"E\")\n" + std::string(44, '-') + "\n";
    for (int i = 0; i < 16; ++i)
        text +=
            "(" + std::to_string(i) + ") " + std::to_string(std::lround(LineCounts(i, 1000, 8, 1.5))) + "\n";
    text += "(-1) -1\n";
    UseInput1D("line.spa", text, 2);
    settings.xsigma = 1.5;
    settings.xmin = 0;
    settings.xmax = 15;
    struct Case
    {
        int format;
        const char *name;
        std::string golden;
    } cases[] = {
        {0, "out.txt",
         "E                Events\n0.000000 0.000000\n1.000000 0.000000\n2.000000 0.000000\n3.000000 "
         "3.162658\n"
         "4.000000 14.832132\n5.000000 49.341259\n6.000000 116.431946\n7.000000 194.889923\n8.000000 "
         "231.399261\n"
         "9.000000 194.890137\n10.000000 116.432190\n11.000000 49.341415\n12.000000 14.832195\n13.000000 "
         "3.162675\n"
         "14.000000 0.000000\n15.000000 0.000000\n"},
        {2, "out.spa",
         "\"line\" (16)\n*** Sep 03 12:34:56 2005\n 1\n1 word\n(\"E\")\n" + std::string(44, '-') +
             "\n(3) 3\n(4) 14\n(5) 49\n(6) 116\n(7) 194\n(8) 231\n(9) 194\n(10) 116\n(11) 49\n(12) 14\n(13) "
             "3\n(-1) -1\n"},
        // ROOT bins count from 1: channel 3 is bin 4.
        {5, "out.root",
         "{\n//========= Macro generated by WAVO++\n //========= 03-Sep-2005 12:34:56\n"
         "TH1F *hWAVO = new TH1F(\"model\",\"E\",16,0,15);\n     hWAVO->SetBinContent(4,3.16266);\n"
         "     hWAVO->SetBinContent(5,14.8321);\n     hWAVO->SetBinContent(6,49.3413);\n"
         "     hWAVO->SetBinContent(7,116.432);\n     hWAVO->SetBinContent(8,194.89);\n"
         "     hWAVO->SetBinContent(9,231.399);\n     hWAVO->SetBinContent(10,194.89);\n"
         "     hWAVO->SetBinContent(11,116.432);\n     hWAVO->SetBinContent(12,49.3414);\n"
         "     hWAVO->SetBinContent(13,14.8322);\n     hWAVO->SetBinContent(14,3.16268);\n   "
         "hWAVO->Draw(\"\"); }"},
    };
    for (const Case &c : cases) EXPECT_EQ(SearchWithOutput(1, c.format, c.name), c.golden) << c.name;
    // The model is the table's line: Amp at the centre, Amp exp(-1 / 2 Sigx^2)
    // one channel away, nothing beyond three widths.
    const std::vector<ResultLine> lines = Results();
    ASSERT_EQ(lines.size(), 1u);
    const double amp = lines[0].v[1], sigx = lines[0].v[4];
    EXPECT_NEAR(amp, 231.4, 0.05);
    EXPECT_NEAR(lines[0].v[2], 8, 0.05);
    EXPECT_NEAR(194.89, amp * std::exp(-1 / (2 * sigx * sigx)), 0.002 * amp);
    EXPECT_NEAR(3.1627, amp * std::exp(-25 / (2 * sigx * sigx)), 0.002 * amp);
    EXPECT_LT(3 * sigx, 6);

    // A binary output format is not written and clears the output flag.
    data.outputInfo.format = 3;
    data.outputInfo.path = dir.filePath("out.spc");
    ASSERT_EQ(BiPeakSearch(data, settings), 1);
    EXPECT_FALSE(data.createOutput);
    EXPECT_FALSE(QFile::exists(data.outputInfo.path));
    // An output that cannot be created: "Reading error!", the result table is complete.
    data.createOutput = true;
    data.outputInfo.format = 0;
    data.outputInfo.path = dir.filePath("no/such/out.txt");
    ASSERT_EQ(BiPeakSearch(data, settings), 1);
    EXPECT_FALSE(data.createOutput);
    EXPECT_EQ(recorder.titled, QStringList({"\"WAVO++\" -  Attention!|Reading error!"}));
    EXPECT_EQ(Results().size(), 1u);
}

TEST_F(PeakSearchTest, ThreeSpotsAreMeasured)
{
    const int nx = 100, ny = 80;
    const std::vector<Spot> spots = {
        {2000, 20.3, 15.6, 3, 2}, {8000, 70.2, 30.4, 3, 2}, {20000, 40.7, 60.2, 3, 2}};
    WriteSpots(nx, ny, spots);
    settings.xsigma = 3;
    settings.ysigma = 2;
    data.createOutput = false;
    GaugeRecorder gauge;
    data.gauge = &gauge;
    ASSERT_EQ(BiPeakSearch(data, settings), 1);
    const std::vector<ResultLine> lines = Results();
    ASSERT_EQ(lines.size(), 3u) << ReadText(data.resultPath);
    EXPECT_EQ(data.summary.GoodPeakCount, 3);
    // The row stage takes the gauge to 65 % (65 j / rows), the later stages to 70, 75, 85 and 100 %.
    ASSERT_EQ(gauge.values.size(), size_t(ny) + 4);
    EXPECT_EQ(gauge.values[1], 0);
    EXPECT_EQ(gauge.values[size_t(ny) - 1], 65 * (ny - 1) / ny);
    EXPECT_EQ(std::vector<int>(gauge.values.end() - 4, gauge.values.end()),
              (std::vector<int>{70, 75, 85, 100}));
    // The summary: the spots' areas and Area-weighted widths.
    EXPECT_NEAR(data.summary.Peak2DAreaSum, lines[0].v[0] + lines[1].v[0] + lines[2].v[0], 0.2);
    EXPECT_NEAR(data.summary.MeanSigy2D, 2, 0.2);
    EXPECT_GT(data.summary.RowPeakAreaSum, 0.97 * data.summary.Peak2DAreaSum);
    // The largest spot seeds the first chain.
    const Spot *order[3] = {&spots[2], &spots[1], &spots[0]};
    for (int k = 0; k < 3; ++k) {
        const Spot &s = *order[k];
        const std::vector<double> &v = lines[size_t(k)].v;
        const double counts = SpotCounts(nx, ny, s);
        EXPECT_NEAR(v[0], counts, 0.03 * counts) << k;
        EXPECT_NEAR(v[2], s.x, 0.1) << k;
        EXPECT_NEAR(v[3], s.y, 0.1) << k;
        // Smoothing widens X by sigave = 0.8 channel.
        EXPECT_NEAR(v[4], std::sqrt(9 + 0.64), 0.05 * std::sqrt(9 + 0.64)) << k;
        EXPECT_NEAR(v[5], 2, 0.1 * 2) << k;
    }
    // The table's lines are kept for the plot as they were written.
    ASSERT_EQ(data.summary.goodPeaks2D.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const GoodPeak2D &p = data.summary.goodPeaks2D[k];
        const std::vector<double> &v = lines[k].v;
        EXPECT_EQ(p.n, lines[k].n);
        const double kept[7] = {p.Area, p.Max, p.xmean, p.ymean, p.Sigx, p.Sigy, double(p.nb)};
        for (int c = 0; c < 7; ++c) EXPECT_NEAR(kept[c], v[size_t(c)], c < 4 ? 0.05 : 0.005) << k << " " << c;
    }

    // With siglevel 1 the band of accepted widths is empty.
    settings.siglevel = 1;
    ASSERT_EQ(BiPeakSearch(data, settings), 1);
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(data.summary.GoodPeakCount, 0);
    EXPECT_TRUE(data.summary.goodPeaks2D.empty());
}

namespace {

// Rows of a spectrum 40 channels wide: a line of sigma 2 at x with the given row areas.
std::vector<uint16_t> RowsOfLine(int ny, double x, const std::vector<std::pair<int, double>> &rows)
{
    std::vector<uint16_t> counts(size_t(40 * ny), 0);
    for (const auto &[y, area] : rows)
        for (int k = 0; k < 40; ++k)
            counts[size_t(y * 40 + k)] = uint16_t(std::lround(LineCounts(k, area, x, 2)));
    return counts;
}

} // namespace

TEST_F(PeakSearchTest, ChainRules)
{
    settings.xsigma = 2;
    settings.ysigma = 1;
    data.createOutput = false;
    // minbipeak 4: a spot of 4 rows is dropped, one of 5 kept.
    WriteRows(40, 12, RowsOfLine(12, 20, {{3, 300}, {4, 900}, {5, 900}, {6, 300}}));
    ASSERT_EQ(BiPeakSearch(data, settings), 1);
    EXPECT_TRUE(Results().empty());
    WriteRows(40, 12, RowsOfLine(12, 20, {{3, 300}, {4, 900}, {5, 1500}, {6, 900}, {7, 300}}));
    ASSERT_EQ(BiPeakSearch(data, settings), 1);
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].v[6], 4); // nb
    EXPECT_NEAR(Results()[0].v[3], 5, 0.05);

    // An empty row 9 in a spot over rows 1..12 centred on 6: bridged with bi_step 2
    // (11 members), not with 1 (rows 1..8; rows 10..12 are too few).
    std::vector<std::pair<int, double>> rows;
    for (int y = 1; y <= 12; ++y)
        if (y != 9) rows.push_back({y, 3000 * std::exp(-(y - 6.0) * (y - 6.0) / 8)});
    WriteRows(40, 14, RowsOfLine(14, 20, rows));
    ASSERT_EQ(BiPeakSearch(data, settings), 1);
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].v[6], 10);
    settings.bi_step = 1;
    ASSERT_EQ(BiPeakSearch(data, settings), 1);
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].v[6], 7);
    settings.bi_step = 2;

    // Two spots at the same X whose rows touch: one chain, split by the Y stage.
    rows.clear();
    for (int y = 0; y < 20; ++y)
        rows.push_back({y, 2000 * std::exp(-(y - 5.0) * (y - 5.0) / 4.5) +
                               1200 * std::exp(-(y - 14.0) * (y - 14.0) / 4.5) + 1});
    WriteRows(40, 20, RowsOfLine(20, 20, rows));
    std::vector<int> last;
    data.showSearchProgress = [&last](int a, int b, int c, int d, int e, int f, bool g) {
        last = {a, b, c, d, e, f, g};
    };
    ASSERT_EQ(BiPeakSearch(data, settings), 1);
    std::vector<ResultLine> lines = Results();
    ASSERT_EQ(lines.size(), 2u) << ReadText(data.resultPath);
    // 20 rows of one peak each; two Y peaks; one chain after linking, two after splitting, two good.
    EXPECT_EQ(last, (std::vector<int>{20, 20, 2, 1, 2, 2, 1}));
    EXPECT_NEAR(lines[0].v[3], 5, 0.3);
    EXPECT_NEAR(lines[1].v[3], 14, 0.3);

    // A spot cut by the window's upper edge (its rows grow to the last one) is
    // dropped; a whole spot beside it stays.
    rows.clear();
    std::vector<uint16_t> counts(40 * 30, 0);
    for (int y = 0; y < 30; ++y)
        for (int k = 0; k < 40; ++k)
            counts[size_t(y * 40 + k)] =
                uint16_t(std::lround(LineCounts(k, 3000 * std::exp(-(y - 8.0) * (y - 8.0) / 8), 10, 2) +
                                     LineCounts(k, 3000 * std::exp(-(y - 24.0) * (y - 24.0) / 8), 30, 2)));
    WriteRows(40, 30, counts);
    settings.ymax = 20;
    ASSERT_EQ(BiPeakSearch(data, settings), 1);
    lines = Results();
    ASSERT_EQ(lines.size(), 1u) << ReadText(data.resultPath);
    EXPECT_NEAR(lines[0].v[2], 10, 0.1);
}

TEST_F(PeakSearchTest, TwoDimensionalOutputFormats)
{
    // One spot in a 12 x 10 spectrum searched in the window of columns 4..8 and rows 3..7.
    WriteSpots(12, 10, {{3000, 6, 5, 1.2, 1.2}});
    settings.xmin = 4;
    settings.xmax = 8;
    settings.ymin = 3;
    settings.ymax = 7;
    settings.xsigma = settings.ysigma = 1.2;
    settings.minbipeak = 2;
    // The model of the window, row by row (rows 3 and 7, 4 and 6 alike: ymean is 5.0).
    const int whole[3][5] = {{12, 69, 149, 121, 36}, {41, 240, 519, 419, 127}, {63, 364, 785, 635, 192}};
    const char *const real[3][5] = {{"12.0787", "69.5091", "149.95", "121.265", "36.7625"},
                                    {"41.8329", "240.735", "519.329", "419.982", "127.321"},
                                    {"63.2922", "364.226", "785.733", "635.423", "192.634"}};
    std::string spa = "\"spots\" (12 10)\n*** Sep 03 12:34:56 2005\n 1\n2 word\n(\"X\" \"Y\")\n" +
                      std::string(44, '-') + "\n";
    std::string txt = "12 10 0 - header: dimension x,y \n0.000000 11.000000 0 - header: x-axis (min,max)\n"
                      "0.000000 9.000000 0 - header: y-axis (min,max)\n";
    std::string root = "{\n//========= Macro generated by WAVO++\n //========= 03-Sep-2005 12:34:56\n"
                       "TH2F *hWAVO2 = new TH2F(\"model\",\"Y:X\",12,0,11,10,0,9);\n";
    for (int y = 3; y <= 7; ++y)
        for (int x = 4; x <= 8; ++x) {
            const int r = y <= 5 ? y - 3 : 7 - y;
            const std::string v = std::to_string(whole[r][x - 4]);
            spa += "(" + std::to_string(x) + " " + std::to_string(y) + ") " + v + "\n";
            txt += std::to_string(x) + " " + std::to_string(y) + " " + v + "\n";
            // ROOT's global bin of channel (x, y): (y + 1)(nx + 2) + x + 1.
            root += "     hWAVO2->SetBinContent(" + std::to_string((y + 1) * 14 + x + 1) + "," +
                    real[r][x - 4] + ");\n";
        }
    spa += "(-1 -1) -1\n";
    root += "   hWAVO2->Draw(\"\"); }";
    struct Case
    {
        int format;
        const char *name;
        const std::string &golden;
    } cases[] = {{0, "out.spa", spa}, {4, "out.txt", txt}, {6, "out.root", root}};
    for (const Case &c : cases) EXPECT_EQ(SearchWithOutput(2, c.format, c.name), c.golden) << c.name;
    const std::vector<ResultLine> lines = Results();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].v[3], 5.0);
    EXPECT_EQ(lines[0].v[6], 4);

    // The ROOT model read back puts every value at its own channel.
    SpectrumFileInfo back;
    back.path = dir.filePath("out.root");
    back.format = 6;
    SpectrumAxes axes;
    SpectrumHeader header;
    ASSERT_EQ(ReadSpectrumHeader(back, axes, header), 777);
    std::vector<uint16_t> v(size_t(axes.nx) * axes.ny);
    ASSERT_EQ(ReadAsciiSpectrum2D(nullptr, back, v.data(), axes), 777);
    EXPECT_EQ(v[size_t(5 * axes.nx + 6)], 785);
    EXPECT_EQ(v[size_t(3 * axes.nx + 4)], 12);
    EXPECT_EQ(v[size_t(2 * axes.nx + 4)], 0);

    // A binary output format is not written and clears the output flag, silently.
    data.outputInfo.format = 1;
    data.outputInfo.path = dir.filePath("out.spc");
    ASSERT_EQ(BiPeakSearch(data, settings), 1);
    EXPECT_FALSE(data.createOutput);
    EXPECT_FALSE(QFile::exists(data.outputInfo.path));
    EXPECT_TRUE(recorder.titled.isEmpty());
}

TEST_F(PeakSearchTest, RootWindowOverTheWholeSpectrumReachesTheLastChannel)
{
    // A TH1F of 40 bins over 0..20 with a narrow line whose top is the
    // second-to-last bin: measured only when the window ends at bin nx - 1.
    std::string text = "TH1F *h = new TH1F(\"h\",\"E\",40,0,20);\n";
    for (int b = 1; b <= 40; ++b)
        text += "h->SetBinContent(" + std::to_string(b) + "," +
                std::to_string(LineCounts(b - 1, 2000, 38, 0.8)) + ");\n";
    UseInput1D("h.root", text, 5);
    settings.xmin = 0;
    settings.xmax = 20;
    settings.xsigma = 0.4;
    data.createOutput = false;
    ASSERT_EQ(BiPeakSearch(data, settings), 1);
    const std::vector<ResultLine> lines = Results();
    ASSERT_EQ(lines.size(), 1u) << ReadText(data.resultPath);
    // Bin 39 (channel 38) has its centre at 19.25.
    EXPECT_NEAR(lines[0].v[2], 19.25, 0.1);
}

TEST_F(PeakSearchTest, Failures)
{
    // No count in the window: -3 and no result file.
    WriteRows(20, 20, std::vector<uint16_t>(400, 0));
    EXPECT_EQ(BiPeakSearch(data, settings), -3);
    EXPECT_FALSE(QFile::exists(data.resultPath));
    // An unwritable result path.
    WriteSpots(40, 30, {{5000, 20, 15, 2, 2}});
    data.resultPath = dir.filePath("no/such/result.bir");
    EXPECT_EQ(BiPeakSearch(data, settings), -2);
    EXPECT_EQ(recorder.titled, QStringList({"\"WAVO++\" -  Attention!|Opening error!"}));
    recorder.titled.clear();
    // A binary input is not read.
    data.resultPath = dir.filePath("result.bir");
    data.inputInfo.format = 1;
    EXPECT_EQ(BiPeakSearch(data, settings), -2);
    EXPECT_EQ(recorder.titled, QStringList({"\"WAVO++\" -  Attention!|Reading error!"}));
    recorder.titled.clear();
    // A grid too large to hold (two lines name 40001 x 40001 channels).
    WriteText(dir.filePath("sparse.txt"), "0 0 1\n40000 40000 1\n");
    data.inputInfo.path = dir.filePath("sparse.txt");
    data.inputInfo.format = 4;
    settings.xmax = settings.ymax = 100;
    EXPECT_EQ(BiPeakSearch(data, settings), -2);
    EXPECT_EQ(recorder.titled, QStringList({"\"WAVO++\" -  Attention!|Reading error!"}));
    recorder.titled.clear();
    // A window of more than 32767 columns.
    std::string text = "title\n";
    for (int i = 0; i < 40000; ++i) text += std::to_string(i) + " 1\n";
    UseInput1D("long.txt", text, 0);
    settings.xmin = 0;
    settings.xmax = 40000;
    EXPECT_EQ(BiPeakSearch(data, settings), -2);
    EXPECT_EQ(recorder.titled, QStringList({"\"WAVO++\" -  Attention!|Reading error!"}));
    EXPECT_FALSE(QFile::exists(data.resultPath));
}
