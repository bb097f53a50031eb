// The peak-search window headless: opening, input loading, the parameter
// checks, the Search command and the plots of the input and of the result.
#include "tools/peak_search/tbi_dlg.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/state/globals.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "tests/files/spectra/line_counts.h"
#include "tests/files/spectra/spot_spectrum.h"
#include "tests/support/graph_windows.h"
#include "tests/support/message_recorder.h"
#include "tests/support/text_files.h"
#include "widgets/list_windows.h"
#include "widgets/tmygauge.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointF>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTransform>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records the messages and the opened addresses, and gives real gauges.
struct Services : MessageRecorder
{
    QStringList urls;
    ProgressGauge *NewProgressGauge() override { return new TMyGauge(nullptr, QString(), nullptr, 0, 100); }
    void OpenUrl(const QUrl &url) override { urls << url.toString(); }
};

// The window with its file dialogs answered by the test. A window on the
// stack must not free itself when Quit closes it.
class BiWindow : public TBiDlg
{
public:
    explicit BiWindow(bool onStack = true) : TBiDlg(nullptr)
    {
        if (onStack) setAttribute(Qt::WA_DeleteOnClose, false);
    }
    QString path;
    int filter = 0;
    QString resultAnswer;
    bool AskSpectrumFile(bool, const QStringList &, QString &p, int &f) override
    {
        p = path;
        f = filter;
        return !path.isEmpty();
    }
    QString AskResultFile(const QString &) override { return resultAnswer; }

    template <class W> W *Find(const char *name) const { return findChild<W *>(name); }
    QLineEdit *Edit(const char *name) const { return Find<QLineEdit>(name); }
    QString Text(const char *name) const { return Find<QLabel>(name)->text(); }
    bool Enabled(const char *name) const { return Find<QWidget>(name)->isEnabled(); }
    void Click(const char *name) const { Find<QAbstractButton>(name)->click(); }
    void Load(const QString &file, int format)
    {
        path = file;
        filter = format;
        Click("pB_BI_BROWSE_INPUT");
    }
};

struct BiWindowTest : ::testing::Test
{
    QTemporaryDir dir;
    Services services;
    const QString oldWorkDir = WorkDir;
    const BiSearchSettingsRecord oldSettings = BiSearchSettings;
    BiWindowTest()
    {
        WorkDir = dir.path() + "/";
        QDir(dir.path()).mkpath("spectra");
    }
    ~BiWindowTest() override
    {
        WorkDir = oldWorkDir;
        BiSearchSettings = oldSettings;
        for (TGraph *g : GraphWindows()) Dispose(g);
    }
    QString Path(const char *name) const { return dir.filePath(name); }
    // A two-dimensional BRAL ASCII spectrum of 40 x 30 channels.
    QString WriteSpots(const char *name, const std::vector<SpectrumSpot> &spots)
    {
        EXPECT_TRUE(WriteSpotSpectrum(Path(name), 40, 30, spots, "dE", "TOF"));
        return Path(name);
    }
    QString TwoSpots(const char *name = "spectra/run12.spa")
    {
        return WriteSpots(name, {{3000, 12, 10, 1.5, 2}, {4000, 28, 19, 1.5, 2}});
    }
    // A one-dimensional text spectrum of two lines (areas 500 and 800, sigma 2).
    QString TwoLines()
    {
        std::string text = "E counts\n";
        for (int i = 0; i < 100; ++i)
            text += std::to_string(i) + " " +
                    std::to_string(std::lround(LineCounts(i, 500, 30, 2) + LineCounts(i, 800, 70, 2))) + "\n";
        WriteText(Path("lines.txt"), text);
        return Path("lines.txt");
    }
    static void SetSearchCells(BiWindow &w)
    {
        w.Edit("edit_BI_EDIT_XSIGMA")->setText("1.5");
        w.Edit("edit_BI_EDIT_YSIGMA")->setText("2");
        w.Edit("edit_BI_EDIT9")->setText("2");
    }
};

} // namespace

TEST_F(BiWindowTest, OpensInTwoDimensionsWithTheSavedSettingsAndNothingLoaded)
{
    {
        QSettings file(BiSettingsPath(), QSettings::IniFormat);
        file.setValue("Sizes/xsigma", 3.14159);
        file.setValue("Search/level", 25);
        file.setValue("Search/stepave", 5);
    }
    // An earlier window left in one-dimensional mode changes nothing.
    {
        BiWindow first;
        first.Click("rB_BI_RB_ONEDIMENSION");
        EXPECT_EQ(first.searchData.inputInfo.dimension, 1);
    }
    EXPECT_TRUE(BiWindow(false).testAttribute(Qt::WA_DeleteOnClose));
    BiWindow w;
    EXPECT_EQ(w.objectName(), "TBiDlg");
    EXPECT_TRUE(w.Find<QRadioButton>("rB_BI_RB_TWODIMENSION")->isChecked());
    EXPECT_EQ(w.searchData.inputInfo.dimension, 2);
    EXPECT_EQ(w.searchData.inputInfo.formatCode, 200);
    EXPECT_FALSE(w.inputLoaded);
    EXPECT_EQ(w.Edit("edit_BI_EDIT_XSIGMA")->text(), "3.142");
    EXPECT_EQ(w.Edit("edit_BI_EDIT10")->text(), "25");
    EXPECT_EQ(w.Edit("edit_BI_EDIT11")->text(), "0.8");
    EXPECT_EQ(w.Edit("edit_BI_EDIT15")->text(), "5");
    EXPECT_EQ(w.Edit("edit_BI_EDIT_XMIN")->text(), "-10000");
    EXPECT_TRUE(w.Find<QPushButton>("pbOk")->isHidden());
    EXPECT_EQ(w.Text("label_BI_WAIT"), " ");
    EXPECT_EQ(w.Text("label_BI_STATIC_MIN_PEAK"), "min area of peak2 =");
    EXPECT_FALSE(w.Find<QLabel>("label_BI_BITMAP_REF1")->pixmap(Qt::ReturnByValue).isNull());

    // What acts in the three states: nothing loaded, loaded, results available.
    struct Row
    {
        const char *name;
        bool nothing, loaded, results;
    };
    const Row rows[] = {
        {"rB_BI_RB_ONEDIMENSION", true, true, true},
        {"pB_BI_BROWSE_INPUT", true, true, true},
        {"pbCancel", true, true, true},
        {"pbHelp", true, true, true},
        {"cB_BI_CB", false, true, true},
        {"cB_BI_CHECKBOX_BACKGROUND", false, true, true},
        {"pB_BI_BROWSE_RESULT", false, true, true},
        {"label_BI_FILE_OUPUT_RESULT", false, true, true},
        {"pB_BI_BUTTON_INPUT_PLOT", false, true, true},
        {"pB_BI_BUTTON_SEARCH", false, true, true},
        {"edit_BI_EDIT_XMIN", false, true, true},
        {"edit_BI_EDIT_YSIGMA", false, true, true},
        {"edit_BI_EDIT16", false, true, true},
        {"pB_BI_BROWSE_SPECTRE", false, false, false}, // the output box is unchecked
        {"pB_BI_BUTTON_SHOW_RESULTS", false, false, true},
        {"pB_BI_BUTTON_PLOT_OUTPUT", false, false, true},
    };
    const auto check = [&](int state) {
        for (const Row &r : rows) {
            const bool want[3] = {r.nothing, r.loaded, r.results};
            EXPECT_EQ(w.Enabled(r.name), want[state]) << r.name << " in state " << state;
        }
    };
    w.show();
    check(0);
    EXPECT_EQ(w.Text("label_BI_INF_XSIZE"), "  ");
    w.Load(TwoSpots(), 0);
    ASSERT_TRUE(w.inputLoaded);
    check(1);
    SetSearchCells(w);
    w.Click("pB_BI_BUTTON_SEARCH");
    ASSERT_TRUE(w.resultsAvailable) << services.titled.join("\n").toStdString();
    check(2);
    // The output box enables the output file's Browse; any edit clears the results.
    w.Click("cB_BI_CB");
    EXPECT_TRUE(w.Enabled("pB_BI_BROWSE_SPECTRE"));
    EXPECT_FALSE(w.Enabled("pB_BI_BUTTON_SHOW_RESULTS"));
}

TEST_F(BiWindowTest, InputLoadingNamesAnUnreadHeaderAndRefusesBinaryFormats)
{
    BiWindow w;
    w.Load(TwoSpots(), 0);
    ASSERT_TRUE(w.inputLoaded);
    EXPECT_EQ(w.Text("label_BI_INPUT_FILE"), "run12.spa");
    EXPECT_EQ(w.Text("label_BI_FILE_OUPUT_PLOT"), "run12_b.spa");
    EXPECT_EQ(w.Text("label_BI_FILE_OUPUT_RESULT"), "run12.bir");
    EXPECT_EQ(w.searchData.outputInfo.path, Path("spectra/run12_b.spa"));
    EXPECT_EQ(w.searchData.resultPath, Path("spectra/run12.bir"));
    EXPECT_EQ(w.searchData.outputInfo.formatCode, 200);
    // The default window (-10000 .. 10000) is fitted into the file's channels.
    EXPECT_EQ(w.Edit("edit_BI_EDIT_XMIN")->text(), "0");
    EXPECT_EQ(w.Edit("edit_BI_EDIT_XMAX")->text(), "39");
    EXPECT_EQ(w.Edit("edit_BI_EDIT_YMAX")->text(), "29");
    EXPECT_EQ(w.Text("label_BI_INF_XSIZE"), "40");
    EXPECT_EQ(w.Text("label_BI_INF_YSIZE"), "30");
    EXPECT_EQ(w.Text("label_BI_INF_FORMAT"), "I*2");

    // Switching the dimension unloads the input.
    w.Click("rB_BI_RB_ONEDIMENSION");
    EXPECT_FALSE(w.inputLoaded);
    EXPECT_FALSE(w.Enabled("pB_BI_BUTTON_SEARCH"));
    EXPECT_FALSE(w.Enabled("pB_BI_BUTTON_INPUT_PLOT"));
    EXPECT_EQ(w.Text("label_BI_INF_XSIZE"), "  ");

    // A two-dimensional BRAL ASCII file chosen as "1D: BRAL ASCII" loads as two-dimensional.
    w.Load(Path("spectra/run12.spa"), 2);
    ASSERT_TRUE(w.inputLoaded);
    EXPECT_EQ(w.searchData.inputInfo.dimension, 2);
    EXPECT_TRUE(w.Find<QRadioButton>("rB_BI_RB_TWODIMENSION")->isChecked());
    EXPECT_TRUE(w.Enabled("edit_BI_EDIT_YMIN"));

    // X with four decimals, Y with three.
    WriteText(Path("grid.root"), "{\nTH2F *h = new TH2F(\"h2\",\"TOF:dE\",3,0,1,3,0,1);\n}\n");
    w.Load(Path("grid.root"), 6);
    ASSERT_TRUE(w.inputLoaded);
    EXPECT_EQ(w.Text("label_BI_INF_RFX"), "0.3333");
    EXPECT_EQ(w.Text("label_BI_INF_RFY"), "0.333");
    EXPECT_EQ(w.Text("label_BI_INF_XMAX"), "1");

    // BRAL binary is refused, and the window is left with nothing loaded.
    services.titled.clear();
    w.Load(Path("spectra/run12.spa"), 1);
    EXPECT_EQ(services.titled,
              QStringList{"\"WAVO++\" -  Attention!|This spectrum format\ndoesn't support yet.\nSorry."});
    EXPECT_FALSE(w.inputLoaded);
    EXPECT_FALSE(w.Enabled("pB_BI_BUTTON_SEARCH"));

    // After a success, a file whose header cannot be read fails its own load,
    // and so do the other binary formats and "All files" on a file of no format.
    for (const auto &[file, format] :
         {std::pair{"absent.spa", 0}, {"spectra/run12.spa", 2}, {"empty.dat", 7}}) {
        WriteText(Path("empty.dat"), "");
        w.Load(Path("spectra/run12.spa"), 0);
        ASSERT_TRUE(w.inputLoaded);
        services.titled.clear();
        w.Load(Path(file), format);
        EXPECT_FALSE(w.inputLoaded) << file << " " << format;
        // The failure is said (the refused format, or the file's name and the
        // reader's code), never silent.
        ASSERT_EQ(services.titled.size(), 1) << file;
        if (format != 2)
            EXPECT_TRUE(services.titled[0].contains(QFileInfo(Path(file)).fileName())) << file;
        EXPECT_FALSE(w.Enabled("pB_BI_BUTTON_SEARCH"));
    }

    // The output spectrum refuses the binary formats too and keeps its file.
    w.Load(Path("spectra/run12.spa"), 0);
    services.titled.clear();
    w.Click("cB_BI_CB");
    ASSERT_TRUE(w.Enabled("pB_BI_BROWSE_SPECTRE"));
    w.path = Path("out.spc");
    w.filter = 1;
    w.Click("pB_BI_BROWSE_SPECTRE");
    EXPECT_EQ(services.titled.size(), 1);
    EXPECT_EQ(w.searchData.outputInfo.path, Path("spectra/run12_b.spa"));
    w.path = Path("out.txt");
    w.filter = 4;
    w.Click("pB_BI_BROWSE_SPECTRE");
    EXPECT_EQ(w.searchData.outputInfo.formatCode, 204);
    EXPECT_EQ(w.Text("label_BI_FILE_OUPUT_PLOT"), "out.txt");
    w.resultAnswer = Path("mine.bir");
    w.Click("pB_BI_BROWSE_RESULT");
    EXPECT_EQ(w.searchData.resultPath, Path("mine.bir"));
}

TEST_F(BiWindowTest, ParameterChecks)
{
    struct Case
    {
        const char *cell, *text, *failing; // failing: the cell the message names, or null
    };
    const Case cases[] = {
        {"edit_BI_EDIT_XMIN", "-0.000001", "Xmin"}, {"edit_BI_EDIT_XMIN", "39", nullptr},
        {"edit_BI_EDIT_XMAX", "39.00078", "Xmax"},  {"edit_BI_EDIT_XMAX", "39.00039", nullptr},
        {"edit_BI_EDIT15", "2.5", "stepave"},       {"edit_BI_EDIT14", "0", nullptr},
        {"edit_BI_EDIT14", "1", nullptr},           {"edit_BI_EDIT14", "1.01", "siglevel"},
        {"edit_BI_EDIT_YSIGMA", "0", "Ysigma"},     {"edit_BI_EDIT9", "0", "minbipeak"},
    };
    BiWindow w;
    w.Load(TwoSpots(), 0);
    ASSERT_TRUE(w.inputLoaded);
    for (const Case &c : cases) {
        w.Edit("edit_BI_EDIT_XMIN")->setText("0");
        w.Edit("edit_BI_EDIT_XMAX")->setText("39");
        w.Edit("edit_BI_EDIT14")->setText("0.3");
        w.Edit("edit_BI_EDIT15")->setText("3");
        w.Edit("edit_BI_EDIT_YSIGMA")->setText("2");
        w.Edit("edit_BI_EDIT9")->setText("4");
        w.Edit(c.cell)->setText(c.text);
        services.titled.clear();
        const bool passed = w.ReadSearchParameters();
        EXPECT_EQ(passed, c.failing == nullptr) << c.cell << " = " << c.text;
        if (c.failing) {
            EXPECT_EQ(services.titled,
                      QStringList{QString("Be accurately!|Error in the cell (%1)").arg(c.failing)});
        }
    }

    // An error at "level": the cells before it are stored, the later fields
    // keep their values; Quit saves that mixed record.
    BiSearchSettings.sigave = 0.7;
    BiSearchSettings.coefsi = 2.1;
    w.Edit("edit_BI_EDIT_XSIGMA")->setText("1.25");
    w.Edit("edit_BI_EDIT9")->setText("3");
    w.Edit("edit_BI_EDIT10")->setText("0");
    w.Edit("edit_BI_EDIT11")->setText("0.9");
    w.Edit("edit_BI_EDIT16")->setText("3.5");
    w.Click("pB_BI_BUTTON_SEARCH");
    EXPECT_FALSE(w.resultsAvailable);
    EXPECT_FALSE(QFile::exists(w.searchData.resultPath));
    ASSERT_FALSE(QFile::exists(BiSettingsPath()));
    w.Click("pbCancel");
    QSettings file(BiSettingsPath(), QSettings::IniFormat);
    EXPECT_DOUBLE_EQ(file.value("Sizes/xsigma").toDouble(), 1.25);
    EXPECT_EQ(file.value("Search/minbipeak").toInt(), 3);
    EXPECT_DOUBLE_EQ(file.value("Search/sigave").toDouble(), 0.7);
    EXPECT_DOUBLE_EQ(file.value("Search/coefsi").toDouble(), 2.1);
}

TEST_F(BiWindowTest, ClosingByTheTitleBarWritesNoSettings)
{
    QPointer<BiWindow> w(new BiWindow(false));
    w->open();
    EXPECT_EQ(w->windowModality(), Qt::WindowModal);
    w->Edit("edit_BI_EDIT10")->setText("77");
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(QFile::exists(BiSettingsPath()));
}

TEST_F(BiWindowTest, SearchFromTheWindow)
{
    BiWindow w;
    w.Load(TwoSpots(), 0);
    SetSearchCells(w);
    StopFlag = 1;
    w.Click("pB_BI_BUTTON_SEARCH");
    ASSERT_TRUE(w.resultsAvailable);
    EXPECT_EQ(w.searchData.summary.GoodPeakCount, 2);
    EXPECT_TRUE(QFile::exists(Path("spectra/run12.bir")));
    EXPECT_EQ(StopFlag, 0);
    auto *gauge = dynamic_cast<TMyGauge *>(w.searchData.gauge);
    ASSERT_NE(gauge, nullptr);
    EXPECT_FALSE(gauge->isVisible());
    EXPECT_EQ(gauge->windowTitle(), "BI-search");
    EXPECT_EQ(w.Text("label_BI_2PEAKS_FINAL"), "2");
    EXPECT_EQ(w.Text("label_BI_PEAKS_LINE_A3"), "1d-peaks new =");
    EXPECT_FALSE(w.Find<QLabel>("label_BI_TEXT2_1")->isHidden());
    EXPECT_EQ(w.Text("label_BI_WAIT"), " ");
    // "Show results" opens the result table in a text window of its own.
    w.Click("pB_BI_BUTTON_SHOW_RESULTS");
    QPointer<TListWinFile> viewer;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<TListWinFile *>(top)) viewer = v;
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->parent(), nullptr);
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());

    // A later search that fails leaves the results offered.
    QFile::remove(Path("spectra/run12.spa"));
    w.Click("pB_BI_BUTTON_SEARCH");
    EXPECT_TRUE(w.Enabled("pB_BI_BUTTON_SHOW_RESULTS"));
    EXPECT_TRUE(w.Enabled("pB_BI_BUTTON_PLOT_OUTPUT"));

    // Negative figures show "wait"; the caption follows the flag.
    w.ShowSearchProgress(3, 5, 1, -1, -1, -1, false);
    EXPECT_EQ(w.Text("label_BI_LINES"), "3");
    EXPECT_EQ(w.Text("label_BI_2PEAKS"), "wait");
    EXPECT_EQ(w.Text("label_BI_2PEAKS_FINAL"), "wait");
    EXPECT_EQ(w.Text("label_BI_PEAKS_LINE_A3"), "peak/line =");

    // A one-dimensional input hides the two-dimensional rows.
    w.Click("rB_BI_RB_ONEDIMENSION");
    w.Load(TwoLines(), 0);
    ASSERT_TRUE(w.inputLoaded);
    // The window kept from the 40-channel spectrum (0 .. 39) is widened to the whole line spectrum.
    EXPECT_EQ(w.Edit("edit_BI_EDIT_XMAX")->text(), "39");
    w.Edit("edit_BI_EDIT_XMAX")->setText("99");
    w.Edit("edit_BI_EDIT_XSIGMA")->setText("2");
    w.Click("pB_BI_BUTTON_SEARCH");
    ASSERT_TRUE(w.resultsAvailable);
    EXPECT_EQ(w.searchData.summary.GoodPeakCount, 2) << ReadText(w.searchData.resultPath);
    EXPECT_TRUE(w.Find<QLabel>("label_BI_TEXT2_1")->isHidden());
    EXPECT_TRUE(w.Find<QLabel>("label_BI_2PEAKS_FINAL")->isHidden());
    EXPECT_EQ(w.Text("label_BI_STATIC_MIN_PEAK"), "min area of peak =");

    services.urls.clear();
    w.Click("pbHelp");
    ASSERT_EQ(services.urls.size(), 1);
    EXPECT_TRUE(services.urls[0].endsWith("doc/bi_doc_eng.pdf"));
}

TEST_F(BiWindowTest, QuitInOneWindowLeavesASearchInAnotherWorking)
{
    QPointer<BiWindow> first(new BiWindow(false));
    BiWindow second;
    first->Load(TwoSpots(), 0);
    second.Load(WriteSpots("other.spa", {{5000, 20, 15, 1.5, 2}}), 0);
    SetSearchCells(*first);
    SetSearchCells(second);
    first->Click("pB_BI_BUTTON_SEARCH");
    first->Click("pbCancel");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    second.Click("pB_BI_BUTTON_SEARCH");
    ASSERT_TRUE(second.resultsAvailable);
    ASSERT_EQ(second.searchData.summary.goodPeaks2D.size(), 1u);
    EXPECT_NEAR(second.searchData.summary.goodPeaks2D[0].xmean, 20, 0.1);
    // Its checks use its own file's limits, whatever the other window read last.
    EXPECT_EQ(second.inputAxes.nx, 40);
}

namespace {

QImage Render(TMyPlot &plot)
{
    QImage image(2000, 2000, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(2, 2);
    painter.translate(plot.frameRect[0], plot.frameRect[1]);
    painter.setTransform(plot.transform(), true);
    plot.paint(&painter, nullptr, nullptr);
    return image;
}

// The pixel of the point (x, y) of the plot's axes in the rendered image.
QRgb At(const QImage &image, const TMyPlot &plot, double x, double y)
{
    QTransform view;
    view.scale(2, 2);
    view.translate(plot.frameRect[0], plot.frameRect[1]);
    const QPointF p = (plot.transform() * view).map(QPointF(plot.XToItem(x, false), plot.YToItem(y, false)));
    return image.pixel(p.toPoint());
}

} // namespace

TEST_F(BiWindowTest, PlotsOfTheInputAndTheResult)
{
    BiWindow w;
    w.Load(TwoSpots(), 0);
    SetSearchCells(w);
    w.Click("pB_BI_BUTTON_SEARCH");
    ASSERT_TRUE(w.resultsAvailable);

    TGraph *input = w.DrawPlot(false);
    EXPECT_EQ(input->kind, 4);
    EXPECT_EQ(input->mode, 2);
    EXPECT_EQ(input->windowTitle(), Path("spectra/run12.spa"));
    EXPECT_EQ(input->plots[0]->kind, 4);
    EXPECT_EQ(input->plots[0]->xTitle, "dE");
    EXPECT_EQ(input->plots[0]->yTitle, "TOF");
    EXPECT_EQ(input->infoLines[0], "");
    EXPECT_EQ(input->infoLines[1], "Xsize=40     Ysize=30");
    Dispose(input);

    TGraph *output = w.DrawPlot(true);
    EXPECT_EQ(output->kind, 6);
    EXPECT_EQ(output->mode, 2);
    TMyPlot &plot = *output->plots[0];
    EXPECT_EQ(output->infoLines[0], "Result file: " + Path("spectra/run12.bir"));
    EXPECT_TRUE(output->infoLines[1].startsWith("Xsize=40     Ysize=30  Global: Sum="));
    EXPECT_EQ(output->infoLines[2],
              "Input: Sx=1.5  Sy=2.0    { 2   10   0.8   0.01 }   { 2       0.3       3       2.3 }");
    // The spots are the result table's lines.
    const std::vector<GoodPeak2D> &good = w.searchData.summary.goodPeaks2D;
    ASSERT_EQ(int(plot.spots.size()), w.searchData.summary.GoodPeakCount);
    ASSERT_EQ(plot.spots.size(), good.size());
    for (size_t k = 0; k < good.size(); ++k) {
        EXPECT_DOUBLE_EQ(plot.spots[k].x, good[k].xmean);
        EXPECT_DOUBLE_EQ(plot.spots[k].y, good[k].ymean);
        EXPECT_DOUBLE_EQ(plot.spots[k].xWidth, good[k].Sigx);
        EXPECT_DOUBLE_EQ(plot.spots[k].yWidth, good[k].Sigy);
        EXPECT_DOUBLE_EQ(plot.spots[k].value, good[k].Area);
        EXPECT_EQ(plot.spots[k].nb, good[k].nb);
    }
    EXPECT_EQ(plot.peakResultFile, w.searchData.resultPath);
    // Painted: a spot's centre is coloured (half a width beside it: the
    // centre holds the spot's number), a point five widths beside it is not
    // (without the grid, whose lines may pass there).
    plot.drawGrids = false;
    const QImage image = Render(plot);
    for (const PlotSpot &s : plot.spots) {
        EXPECT_NE(At(image, plot, s.x + 0.5 * s.xWidth, s.y), qRgb(255, 255, 255)) << s.x << " " << s.y;
        EXPECT_EQ(At(image, plot, s.x + 5 * s.xWidth, s.y), qRgb(255, 255, 255)) << s.x << " " << s.y;
    }
    // The plot window's peak-result command writes the same table back.
    const std::string table = ReadText(w.searchData.resultPath);
    plot.SavePeakResults();
    const std::string saved = ReadText(w.searchData.resultPath);
    EXPECT_EQ(saved.substr(saved.find('\n')), table.substr(table.find('\n')));
    Dispose(output);

    // Axis titles: 16 characters at most, cut at the first blank.
    std::memcpy(w.inputHeader.xTitle, "ABCDEFGHIJKLMNOP", 16);
    std::memcpy(w.inputHeader.yTitle, "dE loss         ", 16);
    input = w.DrawPlot(false);
    EXPECT_EQ(input->plots[0]->xTitle, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(input->plots[0]->yTitle, "dE");
    Dispose(input);

    // A GANIL input names itself by the header's name field in line 0.
    std::memcpy(w.inputHeader.name, "run12 spots     ", 16);
    w.searchData.inputInfo.format = 3;
    input = w.DrawPlot(false);
    EXPECT_EQ(input->infoLines[0], "run12");
    Dispose(input);
}

TEST_F(BiWindowTest, OneDimensionalPlots)
{
    BiWindow w;
    w.Click("rB_BI_RB_ONEDIMENSION");
    WriteText(Path("macro.root"), "{\nTH1F *h = new TH1F(\"hE\",\"Energy\",100,0,50);\n}\n");
    w.Load(Path("macro.root"), 5);
    ASSERT_TRUE(w.inputLoaded);
    TGraph *input = w.DrawPlot(false);
    EXPECT_EQ(input->kind, 5);
    EXPECT_EQ(input->mode, 1);
    EXPECT_EQ(input->plots[0]->kind, 5);
    EXPECT_EQ(input->infoLines[0], "hE");
    EXPECT_EQ(input->plots[0]->xTitle, "Energy");
    EXPECT_EQ(input->infoLines[1], "Xsize=100");
    Dispose(input);

    // The y range of the output: 0 to 1.1 times the model's maximum, at least 1.1.
    for (const auto &[maximum, top] : {std::pair{0.5, 1.1}, {200.0, 220.0}}) {
        w.searchData.outputSpectrum1D.reset(new distribution2(0, 50, 10));
        w.searchData.outputSpectrum1D->SetValue(4, maximum);
        TGraph *output = w.DrawPlot(true);
        EXPECT_EQ(output->kind, 7);
        EXPECT_EQ(output->mode, 1);
        // Autoscale mode 1 raises the upper limit by 5 %.
        EXPECT_NEAR(output->plots[0]->axes.yHigh, 1.05 * top, 1e-9 * top) << maximum;
        EXPECT_DOUBLE_EQ(output->plots[0]->axes.yLow, 0);
        EXPECT_EQ(output->plots[0]->curves.size(), 1u);
        EXPECT_EQ(output->infoLines[0], "hE");
        EXPECT_TRUE(output->infoLines[2].startsWith("Input: Sx=")) << output->infoLines[2].toStdString();
        Dispose(output);
    }
    // No spectrum left by a search: the frame with no curve, not a read of a
    // spectrum that does not exist.
    w.searchData.outputSpectrum1D.reset();
    TGraph *empty = w.DrawPlot(true);
    EXPECT_EQ(empty->plots[0]->curves.size(), 0u);
    EXPECT_NEAR(empty->plots[0]->axes.yHigh, 1.05 * 1.1, 1e-9);
    Dispose(empty);
}
