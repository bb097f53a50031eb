// Every value a block editor lets in is one the project reader takes back:
// each cell of each editor set to both ends of its validator (or spin box),
// each choice of its combo boxes and each of its radio buttons, accepted
// with OK; then every number key of the block, as the writer writes it, is
// read back into the block by the reader without a word. The cells are
// found on the editors themselves, so a cell added later, or a bound
// changed, is covered too.
#include "dialogs/dialog_settings.h"
#include "support/box_answerer.h"
#include "tests/transmission/matter_fixture.h"

#include "dialogs/blocks/block_dialogs.h"
#include "dialogs/blocks/lenses/lens_dialogs.h"
#include "dialogs/blocks/lenses/tequad_dlg.h"
#include "dialogs/blocks/lenses/tfinger_dlg.h"
#include "dialogs/blocks/lenses/tmultipole_dlg.h"
#include "dialogs/blocks/rf/rf_dialogs.h"
#include "dialogs/blocks/tacc_dlg.h"
#include "dialogs/blocks/tdipole_transport_dlg.h"
#include "dialogs/matter/matter_dialogs.h"
#include "core/nuclei/element.h"
#include "files/project_keys.h"
#include "optics/block_dipole.h"
#include "optics/block_matter.h"
#include "plots/channel_calibration_dlg.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_factory.h"
#include "optics/block_gfs.h"
#include "optics/block_kicker.h"
#include "optics/block_buncher.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_sol.h"
#include "optics/block_wien.h"

#include "tests/support/message_recorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {
using namespace dialog_settings;

// An editor of a block kind (a drift of the given kind), made on the block.
struct Editor
{
    const char *what;
    int kind;
    int drift; // -1: not a drift
    std::function<QDialog *(BLOCK *)> make;
    // What opens the cells first (null: nothing).
    std::function<void(QDialog *)> prepare = nullptr;
};

template <class D, class B> std::function<QDialog *(BLOCK *)> On()
{
    return [](BLOCK *b) -> QDialog * { return new D(nullptr, static_cast<B *>(b)); };
}

const std::vector<Editor> &Editors()
{
    static const std::vector<Editor> list = {
        {"wedge", BLOCK::Wedge, -1, On<TWedgeDlg, BLOCK>()},
        {"material", BLOCK::Material, -1, [](BLOCK *b) -> QDialog * { return new ThickMatBlockDlg(nullptr, b, 0); }},
        {"Faraday cup", BLOCK::FaradayCup, -1,
         [](BLOCK *b) -> QDialog * { return new ThickMatBlockDlg(nullptr, b, 1); }},
        {"dipole", BLOCK::Dipole, -1, On<TBrhoDlg, BLOCK_D>()},
        {"dipole transport", BLOCK::Dipole, -1, On<TDipoleTransportDlg, BLOCK_D>()},
        {"general settings", BLOCK::Dipole, -1, On<TBlockOptionDlg, BLOCK>()},
        {"acceptance", BLOCK::Dipole, -1, On<TAccDlg, BLOCK>()},
        {"Wien filter", BLOCK::Wien, -1, On<TWienDlg, BLOCK_Wien>()},
        {"drift", BLOCK::Drift, BLOCK_Drift::BeamLineSection, On<TDriftDlg, BLOCK_Drift>()},
        {"multipole", BLOCK::Drift, BLOCK_Drift::Multipole, On<TMultipoleDlg, BLOCK_Drift>()},
        {"electrostatic quadrupole", BLOCK::Drift, BLOCK_Drift::ElectrostaticQuad, On<TEQuadDlg, BLOCK_Drift>()},
        {"fingers", BLOCK::Drift, BLOCK_Drift::Fingers, On<TFingerDlg, BLOCK_Drift>()},
        {"rotation", BLOCK::Rotate, -1, On<TRotateDlg, BLOCK_Rotate>()},
        {"shift", BLOCK::Shift, -1, On<TShiftDlg, BLOCK_Shift>()},
        {"electrostatic dipole", BLOCK::ElectrostaticDipole, -1, On<TElecDipoleDlg, BLOCK_ED>()},
        {"gas-filled separator", BLOCK::GasFilledSeparator, -1, On<TGNSDlg, BLOCK_GFS>()},
        {"compensating dipole", BLOCK::CompensatingDipole, -1, On<TD6Dlg, BLOCK_D6>()},
        {"kicker", BLOCK::RfSeparator, -1, On<TKickerDlg, BLOCK_Kicker>()},
        {"buncher", BLOCK::RfBuncher, -1, On<TBuncherDlg, BLOCK_Buncher>()},
        {"solenoid", BLOCK::Solenoid, -1, On<TSolDlg, BLOCK_Sol>()},
        // The delay's regions, each in use.
        {"delay", BLOCK::Delay, -1, On<TDelayDlg, BLOCK>(),
         [](QDialog *d) {
             for (QCheckBox *c : d->findChildren<QCheckBox *>())
                 if (c->objectName().endsWith("_USE") && !c->isChecked()) c->click();
         }},
        {"fit", BLOCK::Fit, -1, On<TFitDlg, BLOCK>()},
        {"calibration", BLOCK::Material, -1,
         [](BLOCK *b) -> QDialog * {
             static QString name = "dE";
             return new TChannelCalibrationDlg(nullptr, &static_cast<BLOCK_M *>(b)->Calibrations[1], &name);
         }},
    };
    return list;
}

// The matter fixture's chain (48Ca at 140 MeV/u through a target, a
// stripper and a dipole), the edited block behind it; the editors' boxes
// answered.
class EditorValues : public MatterTransportTest
{
protected:
    EditorValues() : MatterTransportTest(0.2) {}
    BoxAnswerer boxes;
    BLOCK *Make(const Editor &editor)
    {
        BLOCK *b = MakeBlock(editor.kind, "Edited", nullptr);
        if (editor.drift >= 0) static_cast<BLOCK_Drift *>(b)->SetDriftKind(editor.drift);
        Layout();
        return b;
    }
};

TEST_F(EditorValues, EveryValueAnEditorLetsInIsReadBack)
{
    for (const Editor &editor : Editors()) {
        SCOPED_TRACE(editor.what);
        std::vector<Setting> settings;
        {
            BLOCK *b = Make(editor);
            std::unique_ptr<QDialog> d(editor.make(b));
            d->show();
            if (editor.prepare) editor.prepare(d.get());
            settings = SettingsOf(*d);
            d->reject();
            d.reset();
            delete b;
        }
        EXPECT_FALSE(settings.empty());
        for (const Setting &s : settings) {
            SCOPED_TRACE(SetText(s).toStdString());
            BLOCK *b = Make(editor);
            {
                std::unique_ptr<QDialog> d(editor.make(b));
                d->show();
                if (editor.prepare) editor.prepare(d.get());
                Apply(*d, s);
                Accept(*d);
            }
            const QStringList refusals = ReadBackRefusals(b);
            EXPECT_TRUE(refusals.isEmpty()) << refusals.join('\n').toStdString();
            delete b;
        }
    }
}

} // namespace
