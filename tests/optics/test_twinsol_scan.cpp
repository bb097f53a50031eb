// Scans of one twin-solenoid setting: the decoding of the two lists, the
// scan ranges, the solenoid's state during and after a scan, the system given
// back field by field, and the sampled matrix elements, whose transverse
// block keeps a determinant of 1 at every scan point (a magnetic system is
// symplectic, Liouville's theorem).
#include "optics/twinsol_scan.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/matrix.h"
#include "optics/solenoid.h"
#include "optics/twinsol_plot_data.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TwinSolScanTest : public ::testing::Test
{
protected:
    void SetUp() override { OptionsRecord = new OptionsRecordType(); }
    void TearDown() override
    {
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
    TwinSolPlotData data;
};

void ExpectSameSystem(const TwinSolSystem &a, const TwinSolSystem &b, const char *what)
{
    for (int i = 0; i < 3; ++i) {
        const o_solenoid &x = a.Solenoids[i], &y = b.Solenoids[i];
        EXPECT_EQ(x.Use, y.Use) << what << i;
        EXPECT_EQ(x.Mode, y.Mode) << what << i;
        EXPECT_EQ(x.Field, y.Field) << what << i;
        EXPECT_EQ(x.Current, y.Current) << what << i;
        EXPECT_EQ(x.CentralField, y.CentralField) << what << i;
        EXPECT_EQ(x.CoilLength, y.CoilLength) << what << i;
        EXPECT_EQ(x.EffRadius, y.EffRadius) << what << i;
        EXPECT_EQ(x.FirstHalf, y.FirstHalf) << what << i;
        EXPECT_EQ(x.SecondHalf, y.SecondHalf) << what << i;
        EXPECT_EQ(x.Offset, y.Offset) << what << i;
        EXPECT_EQ(x.CoilStart, y.CoilStart) << what << i;
    }
    EXPECT_EQ(a.Ion->energy, b.Ion->energy) << what;
    EXPECT_EQ(a.UseFringe, b.UseFringe) << what;
}

TEST_F(TwinSolScanTest, ListsDecodeToTheSolenoidsInUseAndTheEnergy)
{
    TwinSolSystem s;
    s.Solenoids[2].Use = 1; // the third follows the first when the second is off
    TwinSolScanParameter p;
    const struct { int item, solenoid, parameter; } cases[] = {{0, 0, 0}, {5, 0, 5}, {6, 2, 0}, {11, 2, 5}, {12, -1, 6}};
    for (const auto &c : cases) {
        ASSERT_TRUE(DecodeTwinSolParameter(s, c.item, p)) << c.item;
        EXPECT_EQ(p.solenoid, c.solenoid) << c.item;
        EXPECT_EQ(p.parameter, c.parameter) << c.item;
    }
    EXPECT_FALSE(DecodeTwinSolParameter(s, 13, p));
    EXPECT_FALSE(DecodeTwinSolParameter(s, -1, p));
    s.Solenoids[1].Use = 1;
    ASSERT_TRUE(DecodeTwinSolParameter(s, 7, p));
    EXPECT_EQ(p.solenoid, 1);
    EXPECT_EQ(p.parameter, 1);
    ASSERT_TRUE(DecodeTwinSolParameter(s, 18, p));
    EXPECT_EQ(p.parameter, 6);

    int g = 0, q = 0;
    const int functions[][3] = {{0, 0, 0}, {11, 1, 5}, {14, 2, 2}, {18, 3, 0}, {33, 3, 3}, {35, 4, 1}};
    for (const auto &f : functions) {
        ASSERT_TRUE(DecodeTwinSolFunction(f[0], g, q));
        EXPECT_EQ(g, f[1]) << f[0];
        EXPECT_EQ(q, f[2]) << f[0];
    }
    EXPECT_FALSE(DecodeTwinSolFunction(36, g, q));
}

TEST_F(TwinSolScanTest, RangesAndTheSystemGivenBack)
{
    TwinSolSystem set;
    set.Solenoids[1].Use = 1;
    set.Solenoids[0].Mode = 1; // the current is given
    set.UpdatePositions();
    // Both copies alike, as copying derives the unused solenoid's values too.
    TwinSolSystem s(set);
    const TwinSolSystem before(set);
    TwinSolScan scan;
    // The first part of the first solenoid (C = L = 0.5944 m): from C/2 + 0.01
    // = 0.3072 m down to L - C - 0.1 = -0.1 m.
    ASSERT_TRUE(ScanTwinSol(s, data, 4, 6, 0.3, scan));
    EXPECT_NEAR(scan.start, 0.3072, 1e-12);
    EXPECT_NEAR(scan.end, -0.1, 1e-12);
    ASSERT_EQ(scan.panels.size(), 3u);
    EXPECT_EQ(scan.panels[0].curves.size(), 3u);
    EXPECT_EQ(scan.panels[1].curves.size(), 1u);
    EXPECT_EQ(scan.panels[0].curves[0]->n, 128);
    ExpectSameSystem(s, before, "part ");

    // The field is given during a field scan, the current again afterwards.
    struct Watch
    {
        TwinSolSystem *s;
        int modes = 0;
    } watch{&s};
    auto progress = [](int, void *context) {
        auto *w = static_cast<Watch *>(context);
        w->modes |= 1 << w->s->Solenoids[0].Mode;
    };
    ASSERT_TRUE(ScanTwinSol(s, data, 0, 0, 1.0, scan, progress, &watch));
    EXPECT_EQ(watch.modes, 1);
    EXPECT_DOUBLE_EQ(scan.start, 0.2 * 2);
    EXPECT_DOUBLE_EQ(scan.end, 4 * 2);
    ExpectSameSystem(s, before, "field ");

    // Every item of both solenoids and the energy, which ends the list.
    for (int item = 0; item <= 12; ++item) {
        ASSERT_TRUE(ScanTwinSol(s, data, item, 34, 1.0, scan)) << item;
        ExpectSameSystem(s, before, "item ");
    }
    EXPECT_DOUBLE_EQ(scan.start, 2);  // 0.2 * 10 MeV/u
    EXPECT_DOUBLE_EQ(scan.end, 40);   // 4 * 10 MeV/u
    // The second solenoid's coil length runs from 1 mm to its shorter part less 1 mm.
    ASSERT_TRUE(ScanTwinSol(s, data, 8, 0, 1.0, scan));
    EXPECT_DOUBLE_EQ(scan.end, 0.2972 - 0.001);
    ASSERT_FALSE(ScanTwinSol(s, data, 13, 0, 1.0, scan));
}

TEST_F(TwinSolScanTest, MatrixElementsKeepTheTransverseDeterminant)
{
    for (int fringe : {1, 0}) {
        TwinSolSystem s;
        s.UseFringe = fringe;
        s.Solenoids[1].Use = 1;
        s.Solenoids[1].Direction = -1;
        TwinSolScan scan;
        // The field of the first solenoid, sampled in the second one.
        ASSERT_TRUE(ScanTwinSol(s, data, 0, 20, 0.9, scan));
        ASSERT_EQ(scan.panels.size(), 4u);
        for (int k = 0; k <= TwinSolScan::Intervals; ++k) {
            MATRIX m(4, 4);
            int filled[4] = {0, 0, 0, 0};
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    const int panel = TwinSolElementPanel(r, c);
                    const int index = filled[panel]++;
                    m(r, c) = scan.panels[panel].curves[index]->values[k] - 0.001 * index;
                }
            EXPECT_NEAR(m.Determinant(), 1, 1e-9) << fringe << " " << k;
        }
        // Panel 0 holds the diagonal; at the lowest field the lens is weak.
        EXPECT_GT(scan.panels[0].curves[0]->values[0], 0.5);

        // Between field-free ends the first-order matrix is symplectic:
        // M^T J M = J with J the unit rotation in (x, x') and in (y, y').
        const OPTICAL_MATRIX m(s.MatrixUpTo(-1));
        const double J[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, -1, 0}};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double sum = 0;
                for (int a = 0; a < 4; ++a)
                    for (int b = 0; b < 4; ++b) sum += m(a, i) * J[a][b] * m(b, j);
                EXPECT_NEAR(sum, J[i][j], 1e-9) << fringe << " " << i << j;
            }
    }
}

} // namespace
