// The output ray file of the Monte-Carlo transmission map, parsed back: the
// header, the column line, the event lines of both writing modes, lines of
// many locations and fields, the end of an input ray file, and the failures
// (file that cannot be opened, lost lines).
#include "mc_sources.h"

#include "files/global_state.h"
#include "optics/block_matter.h"
#include "transmission/mc_ray_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

using namespace mc_sources;

// Location blocks of their own, taken out of the chain again at the end.
struct Locations
{
    std::vector<std::unique_ptr<BLOCK_M>> blocks;
    explicit Locations(int n)
    {
        for (int i = 0; i < n; ++i) {
            const std::string name = "Loc" + std::to_string(i + 1);
            blocks.push_back(std::make_unique<BLOCK_M>(BLOCK::Material, name.c_str(), 6, nullptr));
        }
    }
    std::vector<BLOCK *> Pointers() const
    {
        std::vector<BLOCK *> p;
        for (const auto &b : blocks) p.push_back(b.get());
        return p;
    }
};

RayFileSettings Settings(const Locations &locations, int fields, int rays, int mode)
{
    RayFileSettings s;
    s.Header = true;
    s.Nfields = fields;
    s.Nlocations = int(locations.blocks.size());
    s.Nrays = rays;
    s.Separator = 0;
    s.Ncolumn = 1;
    s.WriteRays = mode;
    s.Mode = 0;
    for (int f = 0; f < 15; ++f) s.order[f] = f;
    for (size_t i = 0; i < locations.blocks.size(); ++i) s.blocks[i] = locations.blocks[i].get();
    return s;
}

// Paints slices until the run asks to stop (the window's queued stop then
// sets state 1).
void RunUntilStopped(TGraph &graph, TMyPlot &plot, int maxPaints = 1000)
{
    graph.SetMonteCarloState(0);
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int i = 0; i < maxPaints && graph.mcState != 1; ++i) {
        plot.PaintEventScatter(&painter);
        QApplication::processEvents();
    }
}

QStringList ReadLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

struct RayFileRun
{
    QTemporaryDir dir;
    QString savedName = RayFileName;
    QString path;
    RayFileRun() : path(dir.filePath("out.ray")) { RayFileName = path; }
    ~RayFileRun() { RayFileName = savedName; }
};

} // namespace

TEST(RayFile, AcceptedOnlyModeWritesExactlyNLines)
{
    RayFileRun run;
    Locations locations(2);
    auto *source = new GaussianSource(0, 0, 3, 3, 0.9, 3); // about 10 % accepted
    source->locations = locations.Pointers();
    source->lastBlock = locations.blocks[1].get();
    source->SetRayOutput(Settings(locations, 3, 1000, 0));
    QPointer<TGraph> graph = MonteCarloWindow(28, {source});
    TMyPlot *plot = graph->plots[0];
    RunUntilStopped(*graph, *plot);
    EXPECT_EQ(graph->mcState, 1);
    EXPECT_FALSE(plot->rayFile);
    EXPECT_FALSE(plot->rayGauge);
    EXPECT_FALSE(source->writeRays); // a later run needs the flag again

    const QStringList lines = ReadLines(run.path);
    ASSERT_EQ(lines.size(), 3 + 1 + 1000);
    EXPECT_TRUE(lines[0].startsWith("! Last block \"Loc2\", setting fragment: "));
    EXPECT_TRUE(
        lines[0].contains("(Projectile Fragmentation); N_Locations=2;  N_fields=3;  N_Rays=1000;  Mode=0"))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], "! location #01 : Loc1");
    EXPECT_EQ(lines[2], "! location #02 : Loc2");
    EXPECT_EQ(lines[3], QString("! N \t01-%1\t01-%2\t01-%3\t02-%1\t02-%2\t02-%3")
                            .arg(RayFieldTitles[0], RayFieldTitles[1], RayFieldTitles[2]));
    // Lines numbered by the accepted counter; the last event's values.
    for (int i = 0; i < 1000; ++i) {
        const QStringList fields = lines[4 + i].split('\t');
        ASSERT_EQ(fields.size(), 7) << i;
        ASSERT_EQ(fields[0], QString::number(i + 1));
    }
    const QStringList last = lines.last().split('\t');
    for (int loc = 0; loc < 2; ++loc)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(last[1 + 3 * loc + k],
                      QString::asprintf("%.6e", locations.blocks[size_t(loc)]->rayValues[k]));
    EXPECT_DOUBLE_EQ(plot->AcceptedTotal(), 1000);
    EXPECT_GT(plot->GeneratedTotal(), 7000); // about 10000 at 10 % transmission
    delete graph;
}

TEST(RayFile, EveryEventModeMarksLocationsNotReached)
{
    RayFileRun run;
    Locations locations(2);
    auto *source = new GaussianSource(0, 0, 3, 3, 0.5, 4);
    source->locations = locations.Pointers();
    source->partialReach = true; // every third event stops before location 2
    RayFileSettings s = Settings(locations, 2, 300, 1);
    s.Header = false;
    s.Separator = 3;
    source->SetRayOutput(s);
    QPointer<TGraph> graph = MonteCarloWindow(28, {source});
    TMyPlot *plot = graph->plots[0];
    RunUntilStopped(*graph, *plot);
    EXPECT_EQ(graph->mcState, 1);
    const QStringList lines = ReadLines(run.path);
    ASSERT_EQ(lines.size(), 1 + 300);
    EXPECT_EQ(lines[0], QString("! N  01-%1 01-%2 02-%1 02-%2").arg(RayFieldTitles[0], RayFieldTitles[1]));
    int missing = 0;
    for (int i = 0; i < 300; ++i) {
        const QStringList f = lines[1 + i].split(' ');
        ASSERT_EQ(f.size(), 5);
        EXPECT_EQ(f[0], QString::number(i + 1)); // numbered by the generated counter
        EXPECT_NE(f[1], "--no--");
        const bool reached = (i + 1) % 3 != 0;
        EXPECT_EQ(f[3] == "--no--" && f[4] == "--no--", !reached) << i;
        missing += !reached;
    }
    EXPECT_EQ(missing, 100);
    EXPECT_DOUBLE_EQ(plot->GeneratedTotal(), 300);
    delete graph;
}

TEST(RayFile, TwelveLocationsOfFifteenFieldsAreWrittenWhole)
{
    Locations locations(12);
    RayFileSettings s = Settings(locations, 15, 1, 0);
    for (BLOCK *b : locations.Pointers())
        for (int k = 0; k < 35; ++k) b->rayValues[k] = -1.234567e-123 * (k + 1);
    GaussianSource source(0, 0, 1, 1, 0);
    const std::string header = RayFileHeader(source, s);
    const std::string line = RayFileLine(s, 123456);
    EXPECT_GT(line.size(), 2250u); // longer than a line buffer of old
    const QStringList fields = QString::fromStdString(line).trimmed().split('\t');
    ASSERT_EQ(fields.size(), 1 + 12 * 15);
    EXPECT_EQ(fields.last(), QString::asprintf("%.6e", -1.234567e-123 * 15));
    const QStringList columns =
        QString::fromStdString(header).split('\n', Qt::SkipEmptyParts).last().split('\t');
    ASSERT_EQ(columns.size(), 1 + 12 * 15);
    EXPECT_EQ(columns.last(), QString("12-") + RayFieldTitles[14]);
}

TEST(RayFile, InputRaysThatEndStopTheRun)
{
    RayFileRun run;
    Locations locations(1);
    auto *source = new GaussianSource(0, 0, 3, 3, 0.0, 5);
    source->locations = locations.Pointers();
    source->raysFromFile = true;
    source->raysFile = std::tmpfile();
    source->endAfter = 40;
    source->SetRayOutput(Settings(locations, 2, 1000, 1));
    QPointer<TGraph> graph = MonteCarloWindow(28, {source});
    TMyPlot *plot = graph->plots[0];
    RunUntilStopped(*graph, *plot);
    EXPECT_EQ(graph->mcState, 1);
    EXPECT_FALSE(plot->rayFile);
    // The failed attempt is neither counted nor written.
    EXPECT_DOUBLE_EQ(plot->GeneratedTotal(), 40);
    EXPECT_EQ(ReadLines(run.path).size(), 2 + 1 + 40);
    delete graph;
}

TEST(RayFile, FileThatCannotBeOpened)
{
    RayFileRun run;
    RayFileName = run.dir.filePath("no/such/folder/out.ray");
    Locations locations(1);
    auto *source = new GaussianSource(0, 0, 3, 3, 0.0, 6);
    source->SetRayOutput(Settings(locations, 2, 10, 0));
    QPointer<TGraph> graph = MonteCarloWindow(28, {source});
    TMyPlot *plot = graph->plots[0];
    QSignalSpy stops(plot, &TMyPlot::sendCmButtonMonteCarloStop);
    graph->SetMonteCarloState(0);
    {
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter painter(&image);
        plot->PaintEventScatter(&painter);
    }
    EXPECT_EQ(stops.count(), 1);
    EXPECT_FALSE(source->writeRays);
    EXPECT_FALSE(plot->rayFile);
    QString title, text;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        title = box->windowTitle();
        text = box->text();
        box->close();
    });
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(title, "Can't open rays file!");
    EXPECT_EQ(text, "out.ray");
    EXPECT_EQ(graph->mcState, 1);
    EXPECT_FALSE(QFile::exists(RayFileName));
    delete graph;
}

TEST(RayFile, LostLinesAreReportedOnce)
{
    if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    RayFileRun run;
    RayFileName = "/dev/full"; // opens, but every write fails
    Locations locations(12);
    auto *source = new GaussianSource(0, 0, 3, 3, 0.0, 8);
    source->locations = locations.Pointers();
    source->SetRayOutput(Settings(locations, 15, 20, 0));
    QPointer<TGraph> graph = MonteCarloWindow(28, {source});
    TMyPlot *plot = graph->plots[0];
    int boxes = 0;
    QString title, text;
    std::function<void()> answer = [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++boxes;
            title = box->windowTitle();
            text = box->text();
            box->close();
        }
    };
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, answer);
    watcher.start(5);
    RunUntilStopped(*graph, *plot);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    watcher.stop();
    EXPECT_EQ(graph->mcState, 1);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(title, "Some lines lost!");
    EXPECT_TRUE(text.endsWith("errors have been counted\nduring writing to disk!")) << text.toStdString();
    EXPECT_GT(RayWriteErrors, 0);
    delete graph;
}
