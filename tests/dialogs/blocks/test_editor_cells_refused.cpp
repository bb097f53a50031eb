// A cell of a block editor (or of the settings windows beside them) left
// empty, holding text that is no number, or a number beyond what the project
// keeps is named by OK; the window stays open and what the block (or the
// settings) held stays: taken as 0 or at its range's end it would set up
// something the user never asked for. A value the program itself wrote, up
// to the end of what a project file may hold, is never refused.
#include "support/box_answerer.h"
#include "tests/transmission/matter_fixture.h"

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/tdatafit_dlg.h"
#include "dialogs/blocks/lenses/lens_dialogs.h"
#include "dialogs/blocks/lenses/tequad_dlg.h"
#include "dialogs/blocks/lenses/tfinger_dlg.h"
#include "dialogs/blocks/lenses/tmultipole_dlg.h"
#include "dialogs/blocks/lenses/tquad_calibr.h"
#include "dialogs/blocks/lenses/tquad_eff_len.h"
#include "dialogs/blocks/rf/rf_dialogs.h"
#include "dialogs/blocks/rf/trfopt_dlg.h"
#include "dialogs/blocks/td6_dlg.h"
#include "dialogs/blocks/telec_dipole_dlg.h"
#include "dialogs/blocks/tgns_dlg.h"
#include "files/global_state.h"
#include "files/project_keys.h"
#include "optics/block_buncher.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_gfs.h"
#include "optics/block_kicker.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_sol.h"
#include "optics/block_wien.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QRadioButton>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Every key line the project writer writes for the block.
QString BlockLines(BLOCK *b)
{
    BindBlockKeyTables(b, nullptr, 1);
    QString text;
    QByteArray line;
    for (KeySection &s : KeySections)
        for (KeyEntry &e : s.entries)
            if (FormatKeyLine(e, line) == 1) text += QString::fromLatin1(line) + "\n";
    ReleaseKeySections();
    return text;
}

double CalibratedField = 12.5; // kG, the multipole's field the calibration window edits

struct Window
{
    const char *what;
    int kind;
    int drift; // -1: not a drift
    std::function<QDialog *(BLOCK *)> make;
    const char *cell;
    const char *name;      // as the message names the cell
    const char *beyond;    // a number beyond what the project keeps; null: any finite number stands
    bool emptyReadsZero;   // the window lets the cell be cleared for 0
    std::function<void(QDialog *)> prepare = nullptr;
    // What must stay (besides the block's key lines).
    std::function<QString()> kept = nullptr;
};

template <class D, class B> std::function<QDialog *(BLOCK *)> On()
{
    return [](BLOCK *b) -> QDialog * { return new D(nullptr, static_cast<B *>(b)); };
}

void Click(QDialog *d, const char *name)
{
    if (auto *b = d->findChild<QAbstractButton *>(name)) b->click();
}

void NameTyped(QDialog *d)
{
    if (auto *name = d->findChild<QLineEdit *>("Ename")) name->setText("FIT2");
}

const std::vector<Window> &Windows()
{
    using D = BLOCK_Drift;
    static const std::vector<Window> list = {
        {"multipole field", BLOCK::Drift, D::Multipole, On<TMultipoleDlg, D>(), "edit_QUAD_B",
         "QUADrupole B (field at pole tip) (kG)", "2e6", false},
        {"multipole rigidity", BLOCK::Drift, D::Multipole, On<TMultipoleDlg, D>(), "edit_QUAD_BRHO_SET",
         "Multipole fixed Brho-value (Tm)", "2e7", false},
        {"multipole bound", BLOCK::Drift, D::Multipole, On<TMultipoleDlg, D>(), "edit_QUAD_BOUNDL",
         "QUADrupole Lower bound (kG)", "2e6", false,
         [](QDialog *d) {
             Click(d, "cB_QUAD_FITUSE");
             Click(d, "cB_QUAD_USEGATE");
         }},
        {"e-quadrupole voltage", BLOCK::Drift, D::ElectrostaticQuad, On<TEQuadDlg, D>(), "edit_QUAD_B",
         "U (voltage) (kV)", "2e5", false},
        {"e-quadrupole rigidity", BLOCK::Drift, D::ElectrostaticQuad, On<TEQuadDlg, D>(), "edit_QUAD_BRHO_SET",
         "Quad fixed Erho-value (MJ/C)", "2e10", false},
        {"effective length", BLOCK::Drift, D::Multipole, On<TQuadEffLen, D>(), "edit_LEFF_COEF", "coef", "2e6", true,
         [](QDialog *d) { Click(d, "rB_LEFF_CALC"); }},
        {"field calibration", BLOCK::Drift, D::Multipole,
         [](BLOCK *b) -> QDialog * { return new TQuadCalibr(nullptr, static_cast<D *>(b), &CalibratedField); },
         "edit_Q_B", "B (kG)", "2e6", false, nullptr, [] { return QString::number(CalibratedField); }},
        {"finger width", BLOCK::Drift, D::Fingers, On<TFingerDlg, D>(), "edit_Finger_WID_1", "Finger 1 Width (mm)",
         "2e4", false, [](QDialog *d) { Click(d, "cB_Finger_1"); }},
        {"finger suppression", BLOCK::Drift, D::Fingers, On<TFingerDlg, D>(), "edit_Finger_SUPP",
         "Suppression factor", "1e26", false, nullptr,
         [] { return QString::number(OptionsRecord->FingerSuppression); }},
        {"shift", BLOCK::Shift, -1, On<TShiftDlg, BLOCK_Shift>(), "edit_BX_RAY", "d X (mm)", "2e4", false},
        {"solenoid", BLOCK::Solenoid, -1, On<TSolDlg, BLOCK_Sol>(), "edit_SOL_EFF_RADIUS", "Effective radius (m)",
         "2e4", false},
        {"Wien filter", BLOCK::Wien, -1, On<TWienDlg, BLOCK_Wien>(), "edit_WIEN_DC", "Dispersion coefficient", "2e6",
         false},
        {"compensating dipole half length", BLOCK::CompensatingDipole, -1, On<TD6Dlg, BLOCK_D6>(), "edit_L1",
         "L1 (1st half length) (m)", "2e4", false},
        {"compensating dipole angle", BLOCK::CompensatingDipole, -1, On<TD6Dlg, BLOCK_D6>(), "edit_InclinationAngle",
         "Platform inclination angle (deg)", "400", false},
        {"deflector gap", BLOCK::ElectrostaticDipole, -1, On<TElecDipoleDlg, BLOCK_ED>(), "edit_GAP",
         "Distance between plates (gap) (m)", "2e4", false},
        // An emptied pressure cell reads 0, which the separator ignores.
        {"gas pressure", BLOCK::GasFilledSeparator, -1, On<TGNSDlg, BLOCK_GFS>(), "edit_GNSpresureEdit",
         "Pressure (Torr)", "2e30", true},
        {"gas exchange coefficient", BLOCK::GasFilledSeparator, -1, On<TGNSDlg, BLOCK_GFS>(), "edit_GFScoef",
         "Charge exchange coef", "2e6", false},
        {"kicker", BLOCK::RfSeparator, -1, On<TKickerDlg, BLOCK_Kicker>(), "edit_RF_LA", "La", "2e4", false},
        // The cell lets up to 1000 degrees be typed; a project keeps a phase
        // up to 360 only, so 400 is named and not taken.
        {"kicker phase", BLOCK::RfSeparator, -1, On<TKickerDlg, BLOCK_Kicker>(), "edit_RF_PHASE", "Phase shift",
         "400", false},
        {"buncher", BLOCK::RfBuncher, -1, On<TBuncherDlg, BLOCK_Buncher>(), "edit_RF_PHASE", "Phase shift", "400",
         false},
        // Any edit takes the name as typed (no longer the constant one): a
        // name typed first leaves that out of what is compared.
        {"fit value", BLOCK::Fit, -1, On<TFitDlg, BLOCK>(), "Evalue", "Desired Value", "2e9", true, NameTyped},
        {"fit accuracy", BLOCK::Fit, -1, On<TFitDlg, BLOCK>(), "Eprecision", "Desired Accuracy", "-1", false,
         NameTyped},
        {"RF optimisation", BLOCK::RfSeparator, -1,
         [](BLOCK *b) -> QDialog * { return new T_RFopt_Dlg(nullptr, static_cast<BLOCK_Kicker *>(b), 10); },
         "edit_TW_COEF1", "Wl", nullptr, false, nullptr,
         [] {
             const TargetWedgeRecord &t = *TargetWedgeSettings;
             return QString("%1 %2 %3 %4 %5").arg(t.coef0).arg(t.Tmin).arg(t.Tmax).arg(t.T_N).arg(t.dP);
         }},
        {"grid analysis", BLOCK::Drift, D::BeamLineSection,
         [](BLOCK *) -> QDialog * { return new TDataFitDlg(nullptr); }, "edit_DATAFIT_E_MIN",
         "<E*> - excitation energy per abraded nucleon (MeV), Min Value", nullptr, true, nullptr,
         [] {
             const DataFitRecord &f = *DataFitSettings;
             return QString("%1 %2 %3 %4").arg(f.Emin).arg(f.Emax).arg(f.E_N).arg(f.coef0);
         }},
    };
    return list;
}

class EditorCells : public MatterTransportTest
{
protected:
    EditorCells() : MatterTransportTest(0.2) {}
    void SetUp() override
    {
        MatterTransportTest::SetUp();
        savedWedge = TargetWedgeSettings;
        TargetWedgeSettings = &wedge;
        savedFit = DataFitSettings;
        DataFitSettings = &fit;
    }
    void TearDown() override
    {
        TargetWedgeSettings = savedWedge;
        DataFitSettings = savedFit;
        MatterTransportTest::TearDown();
    }
    BLOCK *Make(const Window &w)
    {
        BLOCK *b = MakeBlock(w.kind, "Edited", nullptr);
        if (w.drift >= 0) static_cast<BLOCK_Drift *>(b)->SetDriftKind(w.drift);
        Layout();
        return b;
    }
    BoxAnswerer boxes;
    TargetWedgeRecord wedge, *savedWedge = nullptr;
    DataFitRecord fit, *savedFit = nullptr;
};

TEST_F(EditorCells, OkNamesACellWithoutANumberInItsRangeAndKeepsWhatWasHeld)
{
    for (const Window &w : Windows()) {
        std::vector<const char *> texts = {"abc", "-"};
        if (!w.emptyReadsZero) texts.push_back("");
        if (w.beyond) texts.push_back(w.beyond);
        for (const char *text : texts) {
            SCOPED_TRACE(std::string(w.what) + " \"" + text + "\"");
            BLOCK *b = Make(w);
            {
                std::unique_ptr<QDialog> d(w.make(b));
                d->show();
                if (w.prepare) w.prepare(d.get());
                const QString block = BlockLines(b), kept = w.kept ? w.kept() : QString();
                auto *cell = d->findChild<QLineEdit *>(w.cell);
                ASSERT_NE(cell, nullptr);
                boxes.boxes.clear();
                cell->setText(text);
                ASSERT_TRUE(QMetaObject::invokeMethod(d.get(), "CmOk"));
                ASSERT_EQ(boxes.boxes.size(), 1) << boxes.boxes.join('\n').toStdString();
                EXPECT_TRUE(boxes.boxes[0].contains(QString(w.name) + " must be a number from"))
                    << boxes.boxes[0].toStdString();
                EXPECT_TRUE(d->isVisible());
                EXPECT_EQ(d->result(), QDialog::Rejected);
                EXPECT_EQ(BlockLines(b).toStdString(), block.toStdString());
                if (w.kept) EXPECT_EQ(w.kept(), kept);
                d->reject();
            }
            delete b;
        }
    }
}

// The ends of what a project file may hold, beyond the cells' validators:
// the editors show them, and OK takes them back without a word.
TEST_F(EditorCells, OkTakesBackTheEndsOfWhatAProjectHolds)
{
    struct Held
    {
        const char *what;
        int kind;
        int drift;
        std::function<QDialog *(BLOCK *)> make;
        std::function<void(BLOCK *)> set;
        std::function<double(BLOCK *)> value;
        double end;
    };
    using D = BLOCK_Drift;
    const std::vector<Held> cases = {
        {"multipole rigidity", BLOCK::Drift, D::Multipole, On<TMultipoleDlg, D>(),
         [](BLOCK *b) { static_cast<D *>(b)->CorrespondBrho = 1e7; },
         [](BLOCK *b) { return static_cast<D *>(b)->CorrespondBrho; }, 1e7},
        {"solenoid radius", BLOCK::Solenoid, -1, On<TSolDlg, BLOCK_Sol>(),
         [](BLOCK *b) { static_cast<BLOCK_Sol *>(b)->Coil.EffRadius = 5000; },
         [](BLOCK *b) { return static_cast<BLOCK_Sol *>(b)->Coil.EffRadius; }, 5000},
        {"kicker drift", BLOCK::RfSeparator, -1, On<TKickerDlg, BLOCK_Kicker>(),
         [](BLOCK *b) { static_cast<BLOCK_Kicker *>(b)->DriftBefore = 1e4; },
         [](BLOCK *b) { return static_cast<BLOCK_Kicker *>(b)->DriftBefore; }, 1e4},
        {"buncher phase", BLOCK::RfBuncher, -1, On<TBuncherDlg, BLOCK_Buncher>(),
         [](BLOCK *b) { static_cast<BLOCK_Buncher *>(b)->Phase = -360; },
         [](BLOCK *b) { return static_cast<BLOCK_Buncher *>(b)->Phase; }, -360},
        // Without a calibration table the current's cell is hidden and empty:
        // not judged.
        {"calibrated field", BLOCK::Drift, D::Multipole,
         [](BLOCK *b) -> QDialog * { return new TQuadCalibr(nullptr, static_cast<D *>(b), &CalibratedField); },
         [](BLOCK *) { CalibratedField = -1e6; }, [](BLOCK *) { return CalibratedField; }, -1e6},
    };
    for (const Held &c : cases) {
        SCOPED_TRACE(c.what);
        BLOCK *b = MakeBlock(c.kind, "Edited", nullptr);
        if (c.drift >= 0) static_cast<BLOCK_Drift *>(b)->SetDriftKind(c.drift);
        Layout();
        c.set(b);
        {
            std::unique_ptr<QDialog> d(c.make(b));
            d->show();
            boxes.boxes.clear();
            ASSERT_TRUE(QMetaObject::invokeMethod(d.get(), "CmOk"));
            EXPECT_TRUE(boxes.boxes.filter("must be a number").isEmpty()) << boxes.boxes.join('\n').toStdString();
            EXPECT_FALSE(d->isVisible());
            EXPECT_EQ(c.value(b), c.end);
        }
        delete b;
    }
}

} // namespace
