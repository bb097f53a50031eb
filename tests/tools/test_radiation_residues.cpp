// The radiation residue calculator's settings dialog (what OK stores, what
// Cancel leaves, the option-file mark and its read-back) and the results it
// shows without widgets: the selection of residues, the yield curves the
// one-dimensional plot draws, the half-life text and the results table.
#include "core/numerics/decay_network.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "files/option_file.h"
#include "tests/support/message_recorder.h"
#include "tools/calculators/radiation_results.h"
#include "tools/calculators/tradiation_settings_dlg.h"

#include "tools/calculators/ui_tradiation_settings_dlg.h"

#include <QCheckBox>
#include <QString>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The stage-one records of a test's own, an option folder of its own, and
// every global it touches restored.
class RadiationSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_EQ(OptionsRecord, nullptr) << "another test left the global records";
        savedFolder = OptionsFolder;
        savedCurrent = CurrentOptionsFileName;
        savedIrr = {IrrRate, IrrTime, DecayTime};
        OptionsFolder = tmp.path();
        AllocateGlobalRecords();
        ReadOptionsFile(tmp.filePath("none.wopt")); // every key at its default
        CurrentOptionsFileName = tmp.filePath("current.wopt");
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
    }
    void TearDown() override
    {
        ReleaseGlobalRecords();
        OptionsFolder = savedFolder;
        CurrentOptionsFileName = savedCurrent;
        IrrRate = savedIrr[0];
        IrrTime = savedIrr[1];
        DecayTime = savedIrr[2];
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
    }
    QTemporaryDir tmp;
    QString savedFolder, savedCurrent;
    std::vector<double> savedIrr;
};

TEST_F(RadiationSettingsTest, OkClampsTheNumbersAsTheUserExpects)
{
    struct Case
    {
        const char *edit, *text;
        double OptionsRecordType::*field;
        double expected;
    };
    // Tolerances outside their ranges take the nearest bound.
    const Case cases[] = {
        {"edit_RADOPT_OPT2", "1e-30", &OptionsRecordType::AbsErr, 1e-20},
        {"edit_RADOPT_OPT2", "5000", &OptionsRecordType::AbsErr, 1e3},
        {"edit_RADOPT_OPT2", "1e-5", &OptionsRecordType::AbsErr, 1e-5},
        {"edit_RADOPT_OPT3", "5", &OptionsRecordType::RelErr, 0.1},
        {"edit_RADOPT_OPT3", "0", &OptionsRecordType::RelErr, 1e-10},
        {"edit_RADOPT_OPT4", "0", &OptionsRecordType::Y_threshold, 1e-50},
        {"edit_RADOPT_OPT4", "1e9", &OptionsRecordType::Y_threshold, 1e3},
        // Half-life bounds are stored as typed.
        {"edit_RADOPT_T12MIN", "1e30", &OptionsRecordType::T12min, 1e30},
        {"edit_RADOPT_T12MAX", "0", &OptionsRecordType::T12max, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " \"" + c.text + "\"");
        TRadiationSettingsDlg dlg(nullptr);
        dlg.findChild<QLineEdit *>(c.edit)->setText(c.text);
        dlg.Form()->pbOk->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(OptionsRecord->*(c.field), c.expected);
    }
    TRadiationSettingsDlg dlg(nullptr);
    dlg.Form()->edit_RADOPT_OPT0->setText("1");
    dlg.Form()->edit_RADOPT_OPT1->setText("-3");
    dlg.Form()->edit_RADOPT_OPT5->setText("0");
    dlg.Form()->rB_RR_N2Z->setChecked(true);
    dlg.Form()->rB_RAD_PLOT1->setChecked(true);
    dlg.Form()->rB_RADOPT_2->setChecked(true);
    dlg.Form()->cB_RR_LAW->setChecked(false);
    dlg.Form()->pbOk->click();
    EXPECT_EQ(OptionsRecord->Nimplant, 2);
    EXPECT_EQ(OptionsRecord->Nfinal, 2);
    EXPECT_EQ(OptionsRecord->NdistPlot, 1);
    EXPECT_EQ(OptionsRecord->plot2D, 2);
    EXPECT_EQ(OptionsRecord->IsotopesToPlot, 1);
    EXPECT_EQ(OptionsRecord->model, 2);
    EXPECT_EQ(OptionsRecord->Conservation, 0);
    EXPECT_EQ(OptionsChangedFlags[1], 0u) << "no mark without \"Make default\"";
}

// A cell whose text is no number is not read as 0 (an empty T1/2 max would
// make every nucleus stable): OK names it, stores nothing, and the dialog
// stays open with the settings in force.
TEST_F(RadiationSettingsTest, TextThatIsNoNumberIsNamedAndTheSettingsInForceStay)
{
    struct Case
    {
        const char *edit, *text, *named;
    };
    const Case cases[] = {
        {"edit_RADOPT_OPT0", "", "N_Implant: \"\" is not a number."},
        {"edit_RADOPT_OPT1", "1e3", "N_Decay: \"1e3\" is not a number."},
        {"edit_RADOPT_OPT2", "", "AbsError: \"\" is not a number."},
        {"edit_RADOPT_OPT3", "-", "RelError: \"-\" is not a number."},
        {"edit_RADOPT_OPT4", "abc", "Y_thrshld: \"abc\" is not a number."},
        {"edit_RADOPT_T12MIN", "1e", "T1/2 min: \"1e\" is not a number."},
        {"edit_RADOPT_T12MAX", "", "T1/2 max: \"\" is not a number."},
        {"edit_RADOPT_OPT5", "x", "Maximum number of one-dimensional distributions: \"x\" is not a number."},
        // More points than the results grid holds.
        {"edit_RADOPT_OPT0", "10001", "N_Implant: 10001 is above 10000 points."},
        {"edit_RADOPT_OPT1", "20000", "N_Decay: 20000 is above 10000 points."},
    };
    const OptionsRecordType &o = *OptionsRecord;
    const int points[3] = {o.Nimplant, o.Nfinal, o.NdistPlot}, model = o.model;
    const double numbers[5] = {o.AbsErr, o.RelErr, o.Y_threshold, o.T12min, o.T12max};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " \"" + c.text + "\"");
        MessageRecorder messages;
        TRadiationSettingsDlg dlg(nullptr);
        dlg.Form()->edit_RADOPT_OPT3->setText("0.05"); // a good change beside it is not taken either
        dlg.Form()->rB_RADOPT_1->setChecked(true);
        dlg.Form()->cbDefault->setChecked(true);
        dlg.findChild<QLineEdit *>(c.edit)->setText(c.text);
        dlg.Form()->pbOk->click();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        ASSERT_EQ(messages.titled.size(), 1);
        EXPECT_EQ(messages.titled[0], dlg.windowTitle() + "|" + c.named + "\nThe settings in force are kept.");
        EXPECT_EQ(o.Nimplant, points[0]);
        EXPECT_EQ(o.Nfinal, points[1]);
        EXPECT_EQ(o.NdistPlot, points[2]);
        EXPECT_EQ(o.AbsErr, numbers[0]);
        EXPECT_EQ(o.RelErr, numbers[1]);
        EXPECT_EQ(o.Y_threshold, numbers[2]);
        EXPECT_EQ(o.T12min, numbers[3]);
        EXPECT_EQ(o.T12max, numbers[4]);
        EXPECT_EQ(o.model, model);
        EXPECT_EQ(OptionsChangedFlags[1], 0u);
    }
}

TEST_F(RadiationSettingsTest, AStoredHalfLifeBoundIsClampedOnlyByTheNextCalculation)
{
    OptionsRecord->T12min = 1e30;
    DecayNetwork network;
    network.SetHalfLifeWindow(); // what every calculation does first
    EXPECT_DOUBLE_EQ(OptionsRecord->T12min, 1e19);
}

TEST_F(RadiationSettingsTest, StiffModelsStayCheckedButCannotBeChosen)
{
    for (int model : {3, 4}) {
        OptionsRecord->model = model;
        TRadiationSettingsDlg dlg(nullptr);
        QRadioButton *button = dlg.findChild<QRadioButton *>(QString("rB_RADOPT_%1").arg(model));
        EXPECT_TRUE(button->isChecked());
        EXPECT_FALSE(button->isEnabled());
        dlg.Form()->pbOk->click();
        EXPECT_EQ(OptionsRecord->model, model);
    }
    // A value from an edited file checks nothing and OK keeps it.
    OptionsRecord->IsotopesToPlot = 7;
    TRadiationSettingsDlg dlg(nullptr);
    EXPECT_FALSE(dlg.Form()->rB_RAD_PLOT0->isChecked() || dlg.Form()->rB_RAD_PLOT1->isChecked() ||
                 dlg.Form()->rB_RAD_PLOT2->isChecked());
    dlg.Form()->pbOk->click();
    EXPECT_EQ(OptionsRecord->IsotopesToPlot, 7);
}

TEST_F(RadiationSettingsTest, CancelStoresNothingEvenWithMakeDefault)
{
    TRadiationSettingsDlg dlg(nullptr);
    EXPECT_FALSE(dlg.Form()->cbDefault->isChecked());
    dlg.Form()->cbDefault->setChecked(true);
    dlg.Form()->edit_RADOPT_OPT0->setText("500");
    dlg.Form()->rB_RADOPT_1->setChecked(true);
    dlg.Form()->pbCancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(OptionsRecord->Nimplant, 100);
    EXPECT_EQ(OptionsRecord->model, 0);
    EXPECT_EQ(OptionsChangedFlags[1], 0u);
}

TEST_F(RadiationSettingsTest, MakeDefaultWritesTheFifteenKeysAtTheNextTick)
{
    TRadiationSettingsDlg dlg(nullptr);
    dlg.Form()->cbDefault->setChecked(true);
    dlg.Form()->edit_RADOPT_OPT0->setText("321");
    dlg.Form()->edit_RADOPT_OPT2->setText("2e-9");
    dlg.Form()->rB_RR_NZ->setChecked(true);
    IrrTime = 42;
    dlg.Form()->pbOk->click();
    EXPECT_EQ(OptionsChangedFlags[1], 2u);
    WriteOptionsFile(nullptr, false); // what the main window's timer runs
    ASSERT_FALSE(LastOptionsWriteFailed());

    QSettings s(CurrentOptionsFileName, QSettings::IniFormat);
    s.beginGroup("RadiationResidues");
    const QStringList keys = {"IrrRate", "IrrTime",   "DecayTime",      "Y_threshold", "AbsErr",
                              "RelErr",  "model",     "Nimplant",       "Nfinal",      "NdistPlot",
                              "IsotopesToPlot", "T12min", "T12max", "plot2D", "Conservation"};
    QStringList written = s.childKeys();
    written.sort();
    QStringList expected = keys;
    expected.sort();
    EXPECT_EQ(written, expected);

    OptionsRecord->Nimplant = 5;
    OptionsRecord->AbsErr = 1;
    OptionsRecord->plot2D = 0;
    IrrTime = 1;
    ReadOptionsFile(CurrentOptionsFileName);
    EXPECT_EQ(OptionsRecord->Nimplant, 321);
    EXPECT_DOUBLE_EQ(OptionsRecord->AbsErr, 2e-9);
    EXPECT_EQ(OptionsRecord->plot2D, 1);
    EXPECT_DOUBLE_EQ(IrrTime, 42);
}

TEST(RadiationResults, SelectionByIsotopesToPlot)
{
    // lambda 0 stable, 1e-3 decaying, 1e20 not existing.
    const double lambdas[3] = {0, 1e-3, 1e20};
    const bool expected[4][3] = {{true, true, true}, {false, true, true}, {true, false, false}, {false, false, false}};
    for (int mode = 0; mode < 4; ++mode)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(RadiationResidueSelected(lambdas[i], mode), expected[mode][i]) << mode << " " << i;
}

TEST(RadiationResults, TheLargestCurvesAreDrawnWithTiesAtTheLimit)
{
    // 30 passing curves with maxima 30, 29, ..., 1 in a shuffled order, plus a
    // curve equal to the 20th largest (11) and one that fails the selection.
    std::vector<double> maxima;
    std::vector<bool> selected;
    for (int i = 0; i < 30; ++i) {
        maxima.push_back((i * 7) % 30 + 1);
        selected.push_back(true);
    }
    maxima.push_back(11);
    selected.push_back(true);
    maxima.push_back(1e9);
    selected.push_back(false);
    const std::vector<double> w = RadiationCurveWeights(maxima, selected, 20);
    int drawn = 0;
    for (size_t j = 0; j < w.size(); ++j) {
        const bool shouldDraw = selected[j] && maxima[j] >= 11;
        EXPECT_EQ(w[j], shouldDraw ? 1.0 : -777.0) << j;
        drawn += w[j] > 0;
    }
    EXPECT_EQ(drawn, 21);

    // Below 1e-20 never, even with room to spare; nothing selected, nothing drawn.
    EXPECT_EQ(RadiationCurveWeights({1e-21, 1e-20, 5}, {true, true, true}, 20), (std::vector<double>{-777, 1, 1}));
    // More passing curves than the limit: the limit's maximum is the threshold
    // instead, also when it lies below 1e-20 (the two largest of four drawn).
    EXPECT_EQ(RadiationCurveWeights({1e-30, 5, 0, 1e-25}, {true, true, true, true}, 2),
              (std::vector<double>{-777, 1, -777, 1}));
    EXPECT_EQ(RadiationCurveWeights({3, 4}, {false, false}, 20), (std::vector<double>{-777, -777}));
    // A limit below 1 from an edited file draws the largest.
    EXPECT_EQ(RadiationCurveWeights({3, 4}, {true, true}, 0), (std::vector<double>{-777, 1}));
}

TEST(RadiationResults, HalfLifeText)
{
    EXPECT_EQ(RadiationHalfLifeText(9e19), "9.00e+19");
    EXPECT_EQ(RadiationHalfLifeText(9.1e19), "> 1e+20");
    EXPECT_EQ(RadiationHalfLifeText(1e20), "> 1e+20"); // stable
    EXPECT_EQ(RadiationHalfLifeText(0), "< 1e-19");    // unbound
    EXPECT_EQ(RadiationHalfLifeText(1e-19), "1.00e-19");
    EXPECT_EQ(RadiationHalfLifeText(3.2), "3.20e+00");
}

// A network of three hand-made nodes: 132Sn (decaying), 132Sb with no
// population, 16O stable and 10Li (does not exist).
TEST(RadiationResults, TableRowsBordersAndHalfLives)
{
    DecayNetwork net;
    const int keys[4][2] = {{50, 82}, {51, 81}, {8, 8}, {3, 7}};
    const double lambdas[4] = {std::log(2.0) / 39.7, 1e-3, 0, 1e20};
    const double populations[4] = {1.2346e6, 0, 5e7, 3};
    for (int i = 0; i < 4; ++i) {
        auto node = std::make_unique<DecayNode>();
        node->key = DecayKey(keys[i][0], keys[i][1]);
        node->lambda = lambdas[i];
        net.keys[i] = node->key;
        net.nodes[i] = std::move(node);
        net.populations[i] = populations[i];
    }
    net.nodeCount = 4;
    const QString info[3] = {"Initial isotope:  <sup>132 </sup>Sn", "", "Model=\"ODE\""};
    const QString all = RadiationResultTable(net, 0, info);
    const QString border = "|-------|-------|-------|----------------|--------------|";
    const QStringList expected = {"! Initial isotope:  132Sn",
                                  "! Model=\"ODE\"",
                                  "!",
                                  border,
                                  "|  A_El |   Z   |   N   |  Residue Atoms |   T1/2, sec  |",
                                  border,
                                  "|  132Sn   |   50  |   82  |   1.235e+06   |  3.970e+01  |",
                                  "|  16O     |    8  |    8  |   5.000e+07   |    stable    |",
                                  "|  10Li    |    3  |    7  |   3.000e+00   | doesn't exist|",
                                  border,
                                  ""};
    EXPECT_EQ(all.split(QChar(10)), expected) << all.toStdString();
    // "only Radioactive" takes the one that does not exist, "only Stable" the oxygen.
    const QString radioactive = RadiationResultTable(net, 1, info);
    EXPECT_TRUE(radioactive.contains("|  10Li    |") && radioactive.contains("|  132Sn   |"));
    EXPECT_FALSE(radioactive.contains("|  16O     |"));
    const QString stable = RadiationResultTable(net, 2, info);
    EXPECT_TRUE(stable.contains("|  16O     |"));
    EXPECT_FALSE(stable.contains("|  132Sn   |") || stable.contains("|  10Li    |"));
}
} // namespace
