// The output ray file of the Monte-Carlo transmission map, parsed back: the
// header, the column line, the event lines of both writing modes, lines of
// many locations and fields, the end of an input ray file, the failures
// (file that cannot be opened, lost lines), and the input-compatible modes
// read back by the input rays reader, and written again from what it read.
#include "mc_sources.h"

#include "files/global_state.h"
#include "optics/block_matter.h"
#include "transmission/mc_input_rays.h"
#include "transmission/mc_particle.h"
#include "transmission/mc_quantity.h"
#include "transmission/mc_ray_file.h"
#include "transmission/ray_file_settings.h"

#include "tests/support/text_files.h"
#include "tests/transmission/tracing_fixture.h"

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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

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

// Time slices of events until the run asks to stop (the window's queued
// stop then sets state 1).
void RunUntilStopped(TGraph &graph, TMyPlot &plot, int maxSlices = 1000)
{
    graph.SetMonteCarloState(0);
    for (int i = 0; i < maxSlices && graph.mcState != 1; ++i) {
        plot.GenerateMonteCarloSlice();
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

// A resize in the middle of the run starts the map and its counters again;
// the file still gets exactly the rays asked for, numbered on.
TEST(RayFile, AResizedWindowKeepsTheFileWhole)
{
    RayFileRun run;
    Locations locations(1);
    auto *source = new GaussianSource(0, 0, 3, 3, 0.0, 7);
    source->locations = locations.Pointers();
    source->SetRayOutput(Settings(locations, 1, 3000, 1));
    QPointer<TGraph> graph = MonteCarloWindow(28, {source});
    TMyPlot *plot = graph->plots[0];
    const int saved = McBudgetScatter;
    McBudgetScatter = 1000;
    graph->SetMonteCarloState(0);
    plot->GenerateMonteCarloSlice();
    ASSERT_GT(plot->GeneratedTotal(), 0);
    ASSERT_LT(plot->GeneratedTotal(), 3000);
    const int columns = plot->columns;
    graph->resize(500, 900);
    QApplication::processEvents();
    RunUntilStopped(*graph, *plot);
    McBudgetScatter = saved;
    EXPECT_NE(plot->columns, columns); // the grid was made anew
    EXPECT_LT(plot->GeneratedTotal(), 3000);
    const QStringList lines = ReadLines(run.path);
    ASSERT_EQ(lines.size(), 3 + 3000);
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(lines[3 + i].split('\t').value(0), QString::number(i + 1)) << i;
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
    plot->GenerateMonteCarloSlice();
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
    // The box is titled with the file's short name.
    EXPECT_EQ(title, "out.ray");
    EXPECT_EQ(text, "Can't open rays file!");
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

// The column line of one location of three fields, comma-separated, in mm:
// with and without the settings lines; two locations give all names of the
// first location before those of the second.
TEST(RayFile, NamesLine)
{
    RayFieldTitles.SetUnitLetter(0);
    Locations locations(2);
    GaussianSource source(0, 0, 1, 1, 0);
    RayFileSettings s = Settings(locations, 3, 10, 0);
    s.Nlocations = 1;
    s.Separator = 2;
    s.Header = false;
    const std::string names = "! N ,01-X [mm],01-X'(Theta) [mrad],01-Y [mm]\n";
    EXPECT_EQ(RayFileHeader(source, s), names);
    s.Header = true;
    const std::string header = RayFileHeader(source, s);
    EXPECT_EQ(header.substr(header.size() - names.size()), names);
    EXPECT_EQ(header.rfind("! location #01 : Loc1\n", header.size() - names.size() - 1),
              header.size() - names.size() - 22);
    s.Nlocations = 2;
    s.Header = false;
    EXPECT_EQ(RayFileHeader(source, s),
              "! N ,01-X [mm],01-X'(Theta) [mrad],01-Y [mm],02-X [mm],02-X'(Theta) [mrad],02-Y [mm]\n");
    s.Ncolumn = 0;
    EXPECT_EQ(RayFileHeader(source, s).substr(0, 9), "! 01-X [m");
}

// Rays written in the input-compatible modes are read back by the input
// rays reader: mode 1 gives Z, N, q, X, X', Y, Y', E and t of the recorded
// ion to the seven digits of "%.6e"; mode 2 negates X and Y', mode 3 X' and
// Y', line by line against mode 1.
TEST(RayFile, InputModesReadBackByTheInputReader)
{
    QTemporaryDir dir;
    struct Ion
    {
        int Z, N, q;
    };
    const Ion ions[] = {{6, 6, 6}, {26, 30, 24}, {92, 146, 90}, {50, 82, 50}};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> u(-1, 1);
    constexpr int rays = 40;
    std::vector<InputRay> written(rays);
    std::vector<InputRay> read[4];
    for (int mode = 1; mode <= 3; ++mode) {
        random.seed(7);
        Locations locations(1);
        RayFileSettings s = Settings(locations, 6, rays, 0);
        s.ApplyMode(mode);
        GaussianSource source(0, 0, 1, 1, 0);
        std::string text = RayFileHeader(source, s);
        for (int i = 0; i < rays; ++i) {
            const Ion &ion = ions[i % 4];
            const Creglage nucleus(ion.Z, ion.N, ion.q);
            MCparticle p;
            p.E = 50 + 400 * std::fabs(u(random));
            p.tof = 100 + 50 * u(random);
            p.position.Set(10 * u(random), 10 * u(random), 12);
            p.direction.Set(0.03 * u(random), 0.03 * u(random), 1);
            p.SetSpeedFromEnergy();
            McBlockValues at;
            at.charge = ion.q;
            RecordRayValues(*locations.blocks[0], p, nucleus, at, 0, 1, s);
            if (mode == 1) {
                InputRay &w = written[size_t(i)];
                w.Z = ion.Z, w.N = ion.N, w.q = ion.q;
                w.X = p.position.X(), w.Y = p.position.Y();
                w.Xp = 1000 * std::atan(p.direction.X() / p.direction.Z());
                w.Yp = 1000 * std::atan(p.direction.Y() / p.direction.Z());
                w.E = p.E, w.t = p.tof;
            }
            text += RayFileLine(s, i + 1);
        }
        const QString path = dir.filePath(QString("mode%1.ray").arg(mode));
        WriteText(path, text);
        EXPECT_EQ(CountInputRays(path), rays);
        std::FILE *file = std::fopen(path.toLocal8Bit().constData(), "r");
        ASSERT_TRUE(file);
        InputRay ray;
        for (int i = 0; i < rays; ++i) {
            ray.Reset();
            ASSERT_EQ(ReadInputRay(file, ray, false), 1) << mode << " " << i;
            read[mode].push_back(ray);
        }
        EXPECT_EQ(ReadInputRay(file, ray, false), InputRaysEnd);
        std::fclose(file);
    }
    auto near7 = [](double a, double b) { return std::fabs(a - b) <= 5e-7 * std::max(std::fabs(b), 1e-300); };
    for (int i = 0; i < rays; ++i) {
        SCOPED_TRACE(i);
        const InputRay &w = written[size_t(i)], &r1 = read[1][size_t(i)];
        EXPECT_EQ(r1.Z, w.Z);
        EXPECT_EQ(r1.N, w.N);
        EXPECT_EQ(r1.q, w.q);
        const double got[] = {r1.X, r1.Xp, r1.Y, r1.Yp, r1.E, r1.t};
        const double want[] = {w.X, w.Xp, w.Y, w.Yp, w.E, w.t};
        for (int k = 0; k < 6; ++k) EXPECT_TRUE(near7(got[k], want[k])) << k << ": " << got[k] << " " << want[k];
        for (double width : {r1.dX, r1.dXp, r1.dY, r1.dYp, r1.dE, r1.dt}) EXPECT_EQ(width, 0);
        const InputRay &r2 = read[2][size_t(i)], &r3 = read[3][size_t(i)];
        EXPECT_EQ(r2.X, -r1.X);
        EXPECT_EQ(r2.Xp, r1.Xp);
        EXPECT_EQ(r2.Y, r1.Y);
        EXPECT_EQ(r2.Yp, -r1.Yp);
        EXPECT_EQ(r3.X, r1.X);
        EXPECT_EQ(r3.Xp, -r1.Xp);
        EXPECT_EQ(r3.Y, r1.Y);
        EXPECT_EQ(r3.Yp, -r1.Yp);
        EXPECT_EQ(r2.E, r1.E);
        EXPECT_EQ(r3.t, r1.t);
    }
}

// A ray file written in an input mode, read as the source of a run and
// written again at the same place gives the same text: each ray's nucleus,
// charge, position, angles, energy and time go through the reader and the
// run unchanged to the file's seven digits. The ions span the reader's
// ends (Z 1 to 200, a charge of 1 and of Z, N 0 and above 200 is refused
// so 200), energies from 1 keV/u to 1e5 MeV/u, times of 0 and of a second.
using RayFileRoundTrip = TracingTest;
TEST_F(RayFileRoundTrip, WrittenReadAndWrittenAgainGivesTheSameText)
{
    QTemporaryDir dir;
    const QString savedFile = InputRaysFile;
    OptionsRecord->outside_sigma = 0;
    OptionsRecord->outside_cikl = 0;
    BLOCK *S = StripperBlock;
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        RayFileSettings s;
        s.Reset();
        s.blocks[0] = S;
        s.ApplyMode(mode);
        struct Ray
        {
            int Z, N, q;
            double X, Xp, Y, Yp, E, t;
        };
        const Ray rays[] = {{1, 0, 1, 0, 0, 0, 0, 1e-3, 0},
                            {6, 6, 6, 1.5, -2.25, 0.75, 4.5, 87.5, 12},
                            {92, 146, 90, -123.456789, 31.415926, 99.999999, -0.000123456, 345.678912, 1e9},
                            {200, 200, 1, 1e4, 1000, -1e4, -1000, 1e5, 123.456789},
                            {26, 30, 26, -0.5, 0.5, 0.25, -0.25, 1000, 0.001}};
        MCtransmission writer;
        writer.ion = std::make_unique<Ccalc>(6, 6);
        std::string first;
        int line = 0;
        for (const Ray &r : rays) {
            const Creglage nucleus(r.Z, r.N, r.q);
            MCparticle p;
            p.E = r.E;
            p.tof = r.t;
            p.position.Set(r.X, r.Y, 0);
            p.direction.Set(std::tan(r.Xp / 1000), std::tan(r.Yp / 1000), 1);
            p.SetSpeedFromEnergy();
            McBlockValues at;
            at.charge = r.q;
            RecordRayValues(*S, p, nucleus, at, 0, 1, s);
            first += RayFileLine(s, ++line);
        }
        const QString path = dir.filePath(QString("mode%1.ray").arg(mode));
        WriteText(path, RayFileHeader(writer, s) + first);
        ASSERT_EQ(CountInputRays(path), int(std::size(rays)));

        InputRaysFile = path;
        MCtransmission run;
        run.ion = std::make_unique<Ccalc>(6, 6);
        run.raysFromFile = true;
        run.start = MClocation(0, S, S, S);
        run.stop = MClocation(1, S, S, S);
        // Written again at the place read, without turning a sign again.
        RayFileSettings again = s;
        again.Mode = 0;
        run.SetRayOutput(again);
        ASSERT_EQ(run.Prepare(), 100);
        std::string second;
        line = 0;
        for (size_t i = 0; i < std::size(rays); ++i) {
            double x = 0, y = 0;
            ASSERT_EQ(run.TraceEvent(x, y), 1) << i;
            second += RayFileLine(*run.rayOutput, ++line);
        }
        double x = 0, y = 0;
        EXPECT_EQ(run.TraceEvent(x, y), InputRaysEnd);
        run.Release();
        EXPECT_EQ(FirstLineDifference(first, second), "");
    }
    InputRaysFile = savedFile;
}
