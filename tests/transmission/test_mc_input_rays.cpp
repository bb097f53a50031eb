// The input rays file: a hand-written file with every kind of line counted
// and read ray by ray, the end of the data with and without recycling, the
// reader's failure codes, and lines longer than the line buffer.
#include "transmission/mc_input_rays.h"

#include "tests/support/message_recorder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Every kind of line, one each; counted by hand: 9 lines, 1 comment, 4 rays
// (lines 2, 4, 6 and 9).
const char *const Fixture = "! Z N q X dX X' dX' Y dY Y' dY' E dE t dt\n"     // 1 comment
                            "6 6 6 0 0 0 0 0 0 0 0 100 0\n"                   // 2 ray, 13 columns
                            "6 6 6 0 0 0 0 0 0 0 0 100\n"                     // 3 E ends the line: no ray
                            "8 8 7 1 0.1 2 0.2 3 0.3 4 0.4 50 \n"             // 4 ray, blank after E
                            "\n"                                              // 5 blank
                            "26,30,26+,1.5,0.1,-2,0.2,0.5,0.05,3,0.3,500,1,12.5\n" // 6 ray, t = 12.5
                            "0 6 6 0 0 0 0 0 0 0 0 100 0\n"                   // 7 Z = 0
                            " ! 6 6 6 0 0 0 0 0 0 0 0 100 0\n"                // 8 '!' after a blank: Z reads 0
                            "92 146 92 -1 0 0 0 0 0 0 0 300 0.5 good run\n";  // 9 ray and two remark words

struct Expected
{
    int Z, N, q;
    double X, dX, Xp, dXp, Y, dY, Yp, dYp, E, dE, t, dt;
};

const Expected FixtureRays[] = {
    {6, 6, 6, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0},
    {8, 8, 7, 1, 0.1, 2, 0.2, 3, 0.3, 4, 0.4, 50, 0, 0, 0}, // dE absent: its default
    {26, 30, 26, 1.5, 0.1, -2, 0.2, 0.5, 0.05, 3, 0.3, 500, 1, 12.5, 0},
    {92, 146, 92, -1, 0, 0, 0, 0, 0, 0, 0, 300, 0.5, 0, 0}, // the remark leaves t and dt
};

void ExpectRay(const InputRay &r, const Expected &e, int index)
{
    SCOPED_TRACE(index);
    EXPECT_EQ(r.Z, e.Z);
    EXPECT_EQ(r.N, e.N);
    EXPECT_EQ(r.q, e.q);
    const double got[] = {r.X, r.dX, r.Xp, r.dXp, r.Y, r.dY, r.Yp, r.dYp, r.E, r.dE, r.t, r.dt};
    const double want[] = {e.X, e.dX, e.Xp, e.dXp, e.Y, e.dY, e.Yp, e.dYp, e.E, e.dE, e.t, e.dt};
    for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(got[k], want[k]) << "column " << k + 4;
}

class InputRaysTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString Write(const std::string &name, const std::string &text)
    {
        const QString path = dir.filePath(QString::fromStdString(name));
        WriteText(path, text);
        return path;
    }
    void SetUp() override { InputRaysStatistics = InputRaysCounters(); }
};

} // namespace

TEST_F(InputRaysTest, HandWrittenFileCountedAndReadInOrder)
{
    const QString path = Write("rays.inrays", Fixture);
    MessageRecorder recorder;
    EXPECT_EQ(CountInputRays(path), 4);
    EXPECT_EQ(InputRaysStatistics.lines, 9);
    EXPECT_EQ(InputRaysStatistics.comments, 1);
    EXPECT_EQ(InputRaysStatistics.rays, 4);
    // Lines 3 and 7 start with a number and are no ray: counted and named
    // in one warning of the file.
    EXPECT_EQ(InputRaysStatistics.skipped, 2);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].startsWith("2 values of rays.inrays were refused")) << recorder.messages[0].toStdString();
    EXPECT_TRUE(recorder.messages[0].contains("line 3 \"6 6 6 0 0 0 0 0 0 0 0 100\"")) << recorder.messages[0].toStdString();
    EXPECT_TRUE(recorder.messages[0].contains("line 7 \"0 6 6")) << recorder.messages[0].toStdString();

    for (bool recycle : {false, true}) {
        SCOPED_TRACE(recycle);
        std::FILE *file = std::fopen(path.toLocal8Bit().constData(), "r");
        ASSERT_TRUE(file);
        InputRay ray;
        // The rays behind the blank line are read as the count found them.
        for (int i = 0; i < 4; ++i) {
            ray.Reset();
            ASSERT_EQ(ReadInputRay(file, ray, recycle), 1) << i;
            ExpectRay(ray, FixtureRays[i], i);
        }
        ray.Reset();
        if (recycle) {
            ASSERT_EQ(ReadInputRay(file, ray, true), 1);
            ExpectRay(ray, FixtureRays[0], 0);
        } else {
            EXPECT_EQ(ReadInputRay(file, ray, false), InputRaysEnd);
            EXPECT_EQ(ReadInputRay(file, ray, false), InputRaysEnd);
        }
        std::fclose(file);
    }
}

// Single lines against the column rules; each is a ray or not, and a ray
// shows its optional columns.
TEST_F(InputRaysTest, LineRules)
{
    struct Case
    {
        const char *line;
        InputRayLine kind;
        double dE, t, dt; // of a ray, from the defaults 0
    };
    const Case cases[] = {
        {"; comment", InputRayLine::Comment, 0, 0, 0},
        {"6", InputRayLine::Other, 0, 0, 0},
        {"", InputRayLine::Other, 0, 0, 0},
        {"6 6 6 0 0 0 0 0 0 0 0 100 0.2 7 0.5", InputRayLine::Ray, 0.2, 7, 0.5},
        {"6\t6\t6\t0\t0\t0\t0\t0\t0\t0\t0\t100\t0.2\r\n", InputRayLine::Ray, 0.2, 0, 0},
        {"26 30 30 0 0 0 0 0 0 0 0 100 0", InputRayLine::Ray, 0, 0, 0}, // q above Z is accepted
        {"6 501 6 0 0 0 0 0 0 0 0 100 0", InputRayLine::Other, 0, 0, 0},
        {"6 6 201 0 0 0 0 0 0 0 0 100 0", InputRayLine::Other, 0, 0, 0},
        {"201 6 6 0 0 0 0 0 0 0 0 100 0", InputRayLine::Other, 0, 0, 0},
        {"6 6 0 0 0 0 0 0 0 0 0 100 0", InputRayLine::Other, 0, 0, 0},
        {"6 6 6 0 0 0 0 0 0 0 0 100 remark", InputRayLine::Ray, 0, 0, 0},
        {"6 6 6 0 0 0 0 0 0 0 0 100 remark words", InputRayLine::Ray, 0, 0, 0},
        {"6 6 6 0 0 0 0 0 0 0 0 100 0.3 -777 -777", InputRayLine::Ray, 0.3, 0, 0},
        {"6 6 6 0 0 0 0 0 0 0 0 1e999 0", InputRayLine::Other, 0, 0, 0}, // E not finite
        {"6 6 6 0 0 0 0 0 0 0 0 100 1e999 1e999 1e999", InputRayLine::Ray, 0, 0, 0},
        {"6 6 6 [0 0] [0 0] [0 0] [0 0] 100|0", InputRayLine::Ray, 0, 0, 0},
        // Z, N and q beyond any nucleus are no ray (before, 1e300 read as 1
        // through its leading integer), nor are values that are no numbers
        // (before, a word read as -777 and the ray was traced) or energies
        // of 0 and below.
        {"1e300 1e300 1e300 0 0 0 0 0 0 0 0 100 0", InputRayLine::Other, 0, 0, 0},
        {"6 6 1e300 0 0 0 0 0 0 0 0 100 0", InputRayLine::Other, 0, 0, 0},
        {"6.5 6 6 0 0 0 0 0 0 0 0 100 0", InputRayLine::Other, 0, 0, 0},
        {"6 6 6 nan 0 0 0 0 0 0 0 100 0", InputRayLine::Other, 0, 0, 0},
        {"6 6 6 0 0 0 0 word 0 0 0 100 0", InputRayLine::Other, 0, 0, 0},
        {"6 6 6 0 0 0 0 0 0 0 0 n/a 0", InputRayLine::Other, 0, 0, 0},
        {"6 6 6 0 0 0 0 0 0 0 0 -100 0", InputRayLine::Other, 0, 0, 0},
        {"6 6 6 0 0 0 0 0 0 0 0 0 0", InputRayLine::Other, 0, 0, 0},
        // A charge sign after a whole number; a negative spread is no spread.
        {"6 6 6+ 0 0 0 0 0 0 0 0 100 -0.2 7 -0.5", InputRayLine::Ray, 0, 7, 0},
        // Z, N and q as the output ray file writes them: 26, 30, 24.
        {"2.600000e+01\t3.000000e+01\t2.400000e+01\t0\t0\t0\t0\t0\t0\t0\t0\t100\t0", InputRayLine::Ray, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        InputRay ray;
        ray.E = -1;
        const InputRayLine kind = ParseInputRayLine(c.line, ray);
        EXPECT_EQ(kind, c.kind);
        if (kind != InputRayLine::Ray) {
            EXPECT_EQ(ray.E, -1); // untouched
            continue;
        }
        if (c.line[1] == '.') {
            EXPECT_EQ(ray.Z, 26);
            EXPECT_EQ(ray.N, 30);
            EXPECT_EQ(ray.q, 24);
        }
        EXPECT_DOUBLE_EQ(ray.dE, c.dE);
        EXPECT_DOUBLE_EQ(ray.t, c.t);
        EXPECT_DOUBLE_EQ(ray.dt, c.dt);
    }
}

TEST_F(InputRaysTest, FailuresAndEndsOfTheData)
{
    // Missing file: -1 and the counters stay.
    InputRaysStatistics = {5, 6, 7};
    EXPECT_EQ(CountInputRays(dir.filePath("none.inrays")), -1);
    EXPECT_EQ(InputRaysStatistics.lines, 5);
    EXPECT_EQ(InputRaysStatistics.rays, 7);

    InputRay ray;
    EXPECT_EQ(ReadInputRay(nullptr, ray, false), InputRaysNoFile);
    EXPECT_EQ(ReadInputRay(nullptr, ray, true), InputRaysNoFile);

    // A file without rays: recycling ends after one whole pass instead of
    // rewinding for ever; an empty file too.
    for (const char *text : {"! only\n\n6 6 6\n", ""}) {
        const QString path = Write("norays.inrays", text);
        EXPECT_EQ(CountInputRays(path), 0);
        std::FILE *file = std::fopen(path.toLocal8Bit().constData(), "r");
        ASSERT_TRUE(file);
        EXPECT_EQ(ReadInputRay(file, ray, true), InputRaysEnd);
        EXPECT_EQ(ReadInputRay(file, ray, true), InputRaysEnd);
        std::fclose(file);
    }

    // A file that starts with a blank line recycles to its rays.
    const QString path = Write("blankfirst.inrays", "\n6 6 6 0 0 0 0 0 0 0 0 100 0\n");
    std::FILE *file = std::fopen(path.toLocal8Bit().constData(), "r");
    ASSERT_TRUE(file);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadInputRay(file, ray, true), 1) << i;
    std::fclose(file);

    // A stream that cannot be rewound (a pipe): -913 at its end.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string line = "6 6 6 0 0 0 0 0 0 0 0 100 0\n";
    ASSERT_EQ(write(fds[1], line.data(), line.size()), ssize_t(line.size()));
    close(fds[1]);
    std::FILE *pipeFile = fdopen(fds[0], "r");
    ASSERT_TRUE(pipeFile);
    EXPECT_EQ(ReadInputRay(pipeFile, ray, true), 1);
    EXPECT_EQ(ReadInputRay(pipeFile, ray, true), InputRaysNoRewind);
    std::fclose(pipeFile);
}

// A line longer than the buffer is read in parts, each a line of its own;
// a line that just fills the buffer is one line.
TEST_F(InputRaysTest, LinesLongerThanTheBuffer)
{
    const std::string ray = "6 6 6 0 0 0 0 0 0 0 0 100 0";
    std::string full = ray + std::string(size_t(InputRayLineSize - 1) - ray.size(), ' ');
    ASSERT_EQ(full.size(), size_t(InputRayLineSize - 1));
    // Line 1 fills the buffer exactly; line 2 is read in two parts, the
    // second part a ray of its own.
    const std::string longLine = std::string(size_t(InputRayLineSize - 1), ' ') + ray;
    const QString path = Write("long.inrays", full + "\n" + longLine + "\n");
    EXPECT_EQ(CountInputRays(path), 2);
    EXPECT_EQ(InputRaysStatistics.lines, 3);
    std::FILE *file = std::fopen(path.toLocal8Bit().constData(), "r");
    ASSERT_TRUE(file);
    InputRay r;
    EXPECT_EQ(ReadInputRay(file, r, false), 1);
    EXPECT_EQ(ReadInputRay(file, r, false), 1);
    EXPECT_EQ(ReadInputRay(file, r, false), InputRaysEnd);
    std::fclose(file);
}
