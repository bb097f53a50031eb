// Every value a block editor lets in is one the project reader takes back:
// each cell of each editor set to both ends of its validator (or spin box),
// each choice of its combo boxes and each of its radio buttons, accepted
// with OK; then every number key of the block, as the writer writes it, is
// read back into the block by the reader without a word. The cells are
// found on the editors themselves, so a cell added later, or a bound
// changed, is covered too.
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
             return new TChannelCalibrationDlg(nullptr, &static_cast<BLOCK_M *>(b)->Calibrations[1], "dE");
         }},
    };
    return list;
}

// One thing done to an editor before its OK: a cell's text, a spin box's
// value, a combo box's choice or a radio button's click, by object name.
struct Setting
{
    QString name;
    enum { Cell, Spin, Combo, Radio } what;
    QString text;
    double value;
    int index;
};

QString EndText(double x, int decimals)
{
    return QString::number(x, 'f', std::clamp(decimals, 0, 6));
}

// Every setting of the editor's enabled, shown widgets.
std::vector<Setting> SettingsOf(QDialog &d)
{
    std::vector<Setting> list;
    for (QLineEdit *e : d.findChildren<QLineEdit *>()) {
        if (e->objectName().isEmpty() || !e->isVisibleTo(&d) || !e->isEnabled() || e->isReadOnly()) continue;
        if (qobject_cast<QAbstractSpinBox *>(e->parentWidget()) || qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        if (auto *v = qobject_cast<const QDoubleValidator *>(e->validator())) {
            for (double x : {v->bottom(), v->top()})
                list.push_back({e->objectName(), Setting::Cell, EndText(x, v->decimals()), x, 0});
        } else if (auto *v = qobject_cast<const QIntValidator *>(e->validator())) {
            for (int x : {v->bottom(), v->top()})
                list.push_back({e->objectName(), Setting::Cell, QString::number(x), double(x), 0});
        } else if (!e->inputMask().isEmpty()) {
            // A cell of digits ("009"): empty and all nines.
            const QString mask = e->inputMask().section(';', 0, 0);
            const int digits = int(mask.count('9') + mask.count('0'));
            list.push_back({e->objectName(), Setting::Cell, "0", 0, 0});
            list.push_back({e->objectName(), Setting::Cell, QString(digits, '9'), std::pow(10.0, digits) - 1, 0});
        }
    }
    for (QDoubleSpinBox *s : d.findChildren<QDoubleSpinBox *>())
        if (!s->objectName().isEmpty() && s->isVisibleTo(&d) && s->isEnabled())
            for (double x : {s->minimum(), s->maximum()}) list.push_back({s->objectName(), Setting::Spin, {}, x, 0});
    for (QSpinBox *s : d.findChildren<QSpinBox *>())
        if (!s->objectName().isEmpty() && s->isVisibleTo(&d) && s->isEnabled())
            for (int x : {s->minimum(), s->maximum()})
                list.push_back({s->objectName(), Setting::Spin, {}, double(x), 0});
    for (QComboBox *c : d.findChildren<QComboBox *>())
        if (!c->objectName().isEmpty() && c->isVisibleTo(&d) && c->isEnabled() && !c->isEditable())
            for (int i = 0; i < c->count(); ++i) list.push_back({c->objectName(), Setting::Combo, {}, 0, i});
    for (QRadioButton *r : d.findChildren<QRadioButton *>())
        if (!r->objectName().isEmpty() && r->isVisibleTo(&d) && r->isEnabled())
            list.push_back({r->objectName(), Setting::Radio, {}, 0, 0});
    return list;
}

void Apply(QDialog &d, const Setting &s)
{
    switch (s.what) {
    case Setting::Cell:
        if (auto *e = d.findChild<QLineEdit *>(s.name)) e->setText(s.text);
        break;
    case Setting::Spin:
        if (auto *b = d.findChild<QDoubleSpinBox *>(s.name)) b->setValue(s.value);
        if (auto *b = d.findChild<QSpinBox *>(s.name)) b->setValue(int(s.value));
        break;
    case Setting::Combo:
        if (auto *c = d.findChild<QComboBox *>(s.name)) c->setCurrentIndex(s.index);
        break;
    case Setting::Radio:
        if (auto *r = d.findChild<QRadioButton *>(s.name)) r->click();
        break;
    }
}

// The records of several numbers (and a calibration's dimension) read as
// the text before the line's comment.
bool Record(int32_t type)
{
    using namespace KeyType;
    return type == Calibration || type == Thickness || type == Finger || type == SlitPair || type == SlitSwitches ||
           type == EnergyResolution || type == ThicknessDefect || type == Resolutions || type == Ingredient;
}

// The key types whose value the writer writes as one number.
bool OneNumber(int32_t type)
{
    using namespace KeyType;
    switch (type) {
    case Integer: case Real: case Short: case Switch8: case Integer72: case ChargeZmQ: case ChargeStateUse:
    case GasPressure: case GasDensity: case GasMode: case WedgeAngle: case TransitTime: case RfPhase: case RfGap:
    case RfField: case RfVoltage: case RfMode: case Rigidity: case BlockLength: case ProdTarget: case Available:
    case DriftMode: case ProfileMode: case RotationAngle: case SectionMethod: case SecondOrder: case ShowLength:
    case CurvedInside: case CustomInside:
        return true;
    default:
        return false;
    }
}

// Every number key of the block, as the writer writes it, read back into
// the block; the refusals the reader reports.
QStringList ReadBackRefusals(BLOCK *b)
{
    MessageRecorder gui;
    BindBlockKeyTables(b, nullptr, 1);
    QByteArray line;
    for (KeySection &s : KeySections)
        for (KeyEntry &e : s.entries) {
            if (!(OneNumber(e.type) || Record(e.type)) || FormatKeyLine(e, line) != 1) continue;
            const int at = line.indexOf(" = ");
            if (at < 0) continue;
            QByteArray value = line.mid(at + 3);
            const int end = Record(e.type) ? value.indexOf(';') : value.indexOf(' ');
            if (end >= 0) value.truncate(end);
            value = value.trimmed();
            ReadKeyValue(e, value.constData(), 1421003);
        }
    ReleaseKeySections();
    return gui.messages;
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
            const QString value = s.what == Setting::Cell    ? s.text
                                  : s.what == Setting::Combo ? QString::number(s.index)
                                                             : QString::number(s.value);
            SCOPED_TRACE((s.name + " " + value).toStdString());
            BLOCK *b = Make(editor);
            {
                std::unique_ptr<QDialog> d(editor.make(b));
                d->show();
                if (editor.prepare) editor.prepare(d.get());
                Apply(*d, s);
                if (auto *ok = d->findChild<QPushButton *>("pbOk")) ok->click();
                d->reject();
            }
            const QStringList refusals = ReadBackRefusals(b);
            EXPECT_TRUE(refusals.isEmpty()) << refusals.join('\n').toStdString();
            delete b;
        }
    }
}

} // namespace
