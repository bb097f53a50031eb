#include "databases/tcluster_ra_dlg.h"
#include "files/setting_ranges.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/barrier_penetration.h"
#include "core/nucleardata/half_life_models.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclear_properties.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "databases/radioactivity_common.h"
#include "databases/tproton_ra_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "files/ini_settings.h"
#include "widgets/number_edits.h"

#include "ui_tcluster_ra_dlg.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {
constexpr double Missing = -777;
const char *const ValueStyle = "background-color: rgb(234, 254, 255)";

TClusterRADlg::Settings ClusterSettings()
{
    const OptionsRecordType &o = RadioactivitySettings();
    return {o.ClusterEmissionCode, o.ClusterEmissionRadius, o.Z_cluster, o.A_cluster};
}

void SetClusterSettings(const TClusterRADlg::Settings &s)
{
    OptionsRecordType &o = RadioactivitySettings();
    o.ClusterEmissionCode = s.code;
    o.ClusterEmissionRadius = s.radius;
    o.Z_cluster = s.Z;
    o.A_cluster = s.A;
}
} // namespace

TClusterRADlg::TClusterRADlg(QWidget *parent, int mode)
    : d_CN0_base_Dlg(parent, RadioactivityStartNucleus(), RadioactivityModeCell(mode),
                     "Cluster Radioactivity"),
      form(new Ui::TClusterRADlg)
{
    result = &resultField;
    saved = ClusterSettings();
    setObjectName("TClusterRADlg"); // the base form named the window after itself
    form->setupUi(this);
    setWindowTitle("Cluster RadioActivity");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    if (mode <= 9) FreeWhenFinished(this);
    PlaceBaseFrameOver(form->widget_cn);

    SetNumberValidator(form->edit_PRA_EXCITATION, -1000, 1000, 4);
    SetNumberValidator(form->edit_PRA_RADIUS, 0, Ranges::ClusterEmissionRadius.high, 4);
    cluster = std::make_unique<Celement>(saved.Z, saved.A - saved.Z);
    const Celement &parent0 = WorkingNucleus();
    daughter = std::make_unique<Celement>(parent0.Z - cluster->Z, parent0.N - cluster->N);

    connect(form->pbOk, &QPushButton::clicked, this, &TClusterRADlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TClusterRADlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TClusterRADlg::CmHelp);
    connect(form->pbAbout, &QPushButton::clicked, this, &TClusterRADlg::CmLink);
    connect(form->edit_PRA_RADIUS, &QLineEdit::textChanged, this, &TClusterRADlg::CmValidateRadius);
    connect(form->edit_PRA_EXCITATION, &QLineEdit::textChanged, this, &TClusterRADlg::CmValidateExcitation);
    for (QRadioButton *radio : {form->rB_PRA_TUNNEL, form->rB_PRA_PROTON})
        connect(radio, &QRadioButton::clicked, this, &TClusterRADlg::CmRB);
    connect(form->pB_CLUSTER_CHOOSE, &QPushButton::clicked, this, &TClusterRADlg::CmCluster);
    form->cbDefault->setChecked(false);

    form->label_SCN_ISO_Mass_Formula->setText(MassSourceText());
    form->edit_PRA_EXCITATION->setText("0");
    form->edit_PRA_RADIUS->setText(numberZero(saved.radius, 'f', 4));
    form->rB_PRA_TUNNEL->setChecked(saved.code == 0);
    form->rB_PRA_PROTON->setChecked(saved.code == 1);

    ready = true;
    ValidNucleus(false);
}

TClusterRADlg::~TClusterRADlg()
{
    delete form;
}

void TClusterRADlg::NucleusChanged()
{
    if (!ready) return;
    const Celement &parentNucleus = WorkingNucleus();
    const int dZ = parentNucleus.Z - cluster->Z, dN = parentNucleus.N - cluster->N;
    valid = dZ > 0 && dN > 0;
    if (valid) *daughter = Celement(dZ, dN);
    form->label_CLUSTER_STATIC->setText(QString::fromLatin1(cluster->GetName(10)));
    form->label_CLUSTER_STATIC_HEAVIER->setText(QString::fromLatin1(daughter->GetName(10)));
    if (!valid) {
        form->label_PRA_S1P->setText(" ");
        form->label_PRA_S2P->setText(" ");
        // Taken as unbound: no daughter is left.
        qValue = 2;
        barrier = 1;
    } else {
        const double masses[3] = {parentNucleus.MassExcessByMethod(nullptr, EffectiveMassMethod),
                                  cluster->MassExcessByMethod(nullptr, EffectiveMassMethod),
                                  daughter->MassExcessByMethod(nullptr, EffectiveMassMethod)};
        if (masses[0] == Missing || masses[1] == Missing || masses[2] == Missing) {
            // A nucleus without a mass: its missing-value mark (-777 MeV)
            // would enter Q as a mass excess and give a verdict or a
            // half-life hundreds of MeV off; no Q value to judge by.
            form->label_PRA_S1P->setText(" ");
            form->label_PRA_S2P->setText(" ");
            SetResultLabel(form->label_PRA_T10, "?", ValueStyle);
            return;
        }
        qValue = masses[0] - masses[1] - masses[2] + excitation;
        barrier = cluster->CoulombBarrier(*daughter);
        form->label_PRA_S1P->setText(numberZero(qValue, 'f', 2));
        form->label_PRA_S2P->setText(numberZero(qValue - barrier, 'f', 2));
    }
    const double above = qValue - barrier;
    if (qValue < 0 && above < 0) {
        SetResultLabel(form->label_PRA_T10, "bound", "background-color: rgb(164, 243, 121)");
    } else if (qValue >= 0 && above >= 0) {
        SetResultLabel(form->label_PRA_T10, "unbound", "background: red");
    } else {
        const OptionsRecordType &o = RadioactivitySettings();
        // The width function takes the daughter first and the emitted particle
        // second; its light-particle floor of the decay energy (0.1 MeV for
        // Z = 1, 0.2 MeV for Z = 2) belongs to the emitted cluster. The
        // barrier itself is symmetric in the two nuclei.
        ClusterEmissionWidths(daughter->A, daughter->Z, cluster->A, cluster->Z, 0, o.ClusterEmissionRadius,
                              qValue);
        const double width = PartialWidthTable[0];
        SetResultLabel(form->label_PRA_T10, numberZero(std::log10(HalfLifeOfWidth(width)), 'f', 2), ValueStyle);
    }
}

void TClusterRADlg::CmValidateRadius()
{
    if (!ready) return;
    // Only a radius the barrier codes can compute with is taken (a text
    // that is no number would give them 0 fm); OK names a cell left so.
    if (!TakeCalculatorCell(form->edit_PRA_RADIUS, Ranges::ClusterEmissionRadius,
                            RadioactivitySettings().ClusterEmissionRadius))
        return;
    NucleusChanged();
}

void TClusterRADlg::CmValidateExcitation()
{
    if (!ready) return;
    excitation = EditNumber(form->edit_PRA_EXCITATION); // a text that is no number gives 0
    NucleusChanged();
}

void TClusterRADlg::CmRB()
{
    if (!ready) return;
    RadioactivitySettings().ClusterEmissionCode = form->rB_PRA_TUNNEL->isChecked() ? 0 : 1;
    NucleusChanged();
}

void TClusterRADlg::CmCluster()
{
    int mode = 10; // no pick on the chart from here
    d_CN0_Dlg chooser(this, cluster.get(), &mode, "Cluster");
    if (chooser.exec() != QDialog::Accepted || mode != 1) return;
    // The chooser made its nucleus the current fragment.
    *cluster = Celement(CurrentFragment->Z, CurrentFragment->N);
    NucleusChanged();
}

void TClusterRADlg::CmOk()
{
    WarnCalculatorCellNotTaken(this, form->edit_PRA_RADIUS, Ranges::ClusterEmissionRadius, "R (fm)",
                               RadioactivitySettings().ClusterEmissionRadius);
    // The cluster's Z and A become settings; the parent is not applied.
    RadioactivitySettings().Z_cluster = cluster->Z;
    RadioactivitySettings().A_cluster = cluster->A;
    if (form->cbDefault->isChecked()) WriteIniSettings();
    accept();
}

void TClusterRADlg::CmCancel()
{
    SetClusterSettings(saved);
    reject();
}

void TClusterRADlg::CmHelp()
{
    OpenWebSitePage(HalfLifeHelpPage);
}

void TClusterRADlg::CmLink()
{
    TProtonRadAboutDlg about(this);
    about.exec();
}

void TClusterRADlg::keyPressEvent(QKeyEvent *event)
{
    if (!CalculatorKey(event, [this] { CmCancel(); })) QDialog::keyPressEvent(event);
}

void TClusterRADlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    CmCancel();
}
