// The debug-plot and matrix-envelope dialogs: what they show at opening,
// what OK and Cancel write, the refused "Fission" mode with "Previous", and
// the one-time copy of the quadrupole fields.
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "plots/tdebug_plot_dlg.h"
#include "plots/tmatrix_envelope_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QWidget>

namespace {

class AnalysisDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OptionsRecord = new OptionsRecordType();
        DebugPlotAxis = DebugPlotD4Class = DebugPlotDeltas = 0;
    }
    void TearDown() override
    {
        delete OptionsRecord;
        OptionsRecord = nullptr;
        DebugPlotAxis = DebugPlotD4Class = DebugPlotDeltas = 0;
    }
    template <class T>
    static T *Child(QWidget &w, const char *name)
    {
        T *child = w.findChild<T *>(name);
        EXPECT_TRUE(child) << name;
        return child;
    }
};

TEST_F(AnalysisDialogs, DebugFissionModeNeedsAFissionMechanismAndTheCurrentSet)
{
    // A remembered "Fission" mode after a change to fragmentation shows P.
    OptionsRecord->Reaction = 0;
    DebugPlotAxis = 6;
    int axis = -1, d4 = -1;
    {
        TDebugPlotDlg dialog(nullptr, &axis, &d4);
        EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_DEBUG_PLOT_P")->isChecked());
        EXPECT_FALSE(Child<QRadioButton>(dialog, "rB_DEBUG_PLOT_FISSION")->isEnabled());
        EXPECT_FALSE(Child<QCheckBox>(dialog, "cB_DEBUG_PLOT_DP")->isHidden());
    }
    // A fission mechanism: no spreads box, and OK clears the spreads switch.
    OptionsRecord->Reaction = 2;
    DebugPlotDeltas = 1;
    TDebugPlotDlg dialog(nullptr, &axis, &d4);
    EXPECT_TRUE(Child<QCheckBox>(dialog, "cB_DEBUG_PLOT_DP")->isHidden());
    Child<QRadioButton>(dialog, "rB_DEBUG_PLOT_FISSION")->setChecked(true);
    Child<QRadioButton>(dialog, "rB_DEBUG_PLOT_PREV")->setChecked(true);
    dialog.show();
    Child<QPushButton>(dialog, "pbOk")->click();
    // Refused: still open, the caller's ints untouched, the globals hold the choice.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(axis, -1);
    EXPECT_EQ(d4, -1);
    EXPECT_EQ(DebugPlotAxis, 6);
    EXPECT_EQ(DebugPlotD4Class, 1);
    Child<QRadioButton>(dialog, "rB_DEBUG_PLOT_CURR")->setChecked(true);
    Child<QPushButton>(dialog, "pbOk")->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(axis, 6);
    EXPECT_EQ(d4, 0);
    EXPECT_EQ(DebugPlotDeltas, 0);
}

TEST_F(AnalysisDialogs, DebugCancelWritesNothing)
{
    int axis = -1, d4 = -1;
    TDebugPlotDlg dialog(nullptr, &axis, &d4);
    Child<QRadioButton>(dialog, "rB_DEBUG_PLOT_Y")->setChecked(true);
    Child<QCheckBox>(dialog, "cB_DEBUG_PLOT_DP")->setChecked(true);
    dialog.show();
    Child<QPushButton>(dialog, "pbCancel")->click();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(axis, -1);
    EXPECT_EQ(DebugPlotAxis, 0);
    EXPECT_EQ(DebugPlotDeltas, 0);
}

TEST_F(AnalysisDialogs, MatrixEnvelopeOpensWithTheOptionsAndWritesThemOnPlot)
{
    {
        TMatrixEnvelopeDlg dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Envelope of First order matrix elements");
        for (const char *checked : {"rB_MATENV_XY", "rB_MATENV_GLOB", "rB_MATENV_DIAG", "rB_MATENV_MM"})
            EXPECT_TRUE(Child<QRadioButton>(dialog, checked)->isChecked()) << checked;
        EXPECT_FALSE(Child<QCheckBox>(dialog, "cB_MATENV_L_ROW")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(dialog, "cB_MATENV_QUAD")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(dialog, "cbDefault")->isChecked());
        // Quit leaves the options.
        Child<QRadioButton>(dialog, "rB_MATENV_Y")->setChecked(true);
        dialog.show();
        Child<QPushButton>(dialog, "pbCancel")->click();
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(OptionsRecord->EnvelopeXY, 2);
    }
    TMatrixEnvelopeDlg dialog(nullptr);
    Child<QRadioButton>(dialog, "rB_MATENV_Y")->setChecked(true);
    Child<QRadioButton>(dialog, "rB_MATENV_GLOB_LOCAL")->setChecked(true);
    Child<QRadioButton>(dialog, "rB_MATENV_CM")->setChecked(true);
    Child<QRadioButton>(dialog, "rB_MATENV_OFFDIAG")->setChecked(true);
    Child<QCheckBox>(dialog, "cB_MATENV_L_ROW")->setChecked(true);
    Child<QCheckBox>(dialog, "cB_MATENV_QUAD")->setChecked(true);
    dialog.show();
    Child<QPushButton>(dialog, "pB_MATENV_PLOT")->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(OptionsRecord->EnvelopeXY, 1);
    EXPECT_EQ(OptionsRecord->EnvelopeMatrix, 2);
    EXPECT_EQ(OptionsRecord->EnvelopeDimension, 1);
    EXPECT_EQ(OptionsRecord->EnvelopeDiagonal, 1);
    EXPECT_EQ(OptionsRecord->EnvelopeL, 1);
    EXPECT_EQ(OptionsRecord->EnvelopePlotQuads, 1);
}

TEST_F(AnalysisDialogs, QuadFieldCopyIsSentOncePerOpening)
{
    TMatrixEnvelopeDlg dialog(nullptr);
    QSignalSpy spy(&dialog, SIGNAL(sendSaveQuadFields()));
    QPushButton *copy = Child<QPushButton>(dialog, "pB_MATENV_QUADSCRATCH");
    dialog.show();
    copy->click();
    copy->click();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(copy->isEnabled());
}

} // namespace
