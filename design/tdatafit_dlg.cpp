#include "design/tdatafit_dlg.h"

#include "reactions/aa_matrix_fit.h"

#include "core/distributions/math_helpers.h"
#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "core/value_checks.h"
#include "design/cs_fit.h"
#include "files/global_state.h"
#include "files/option_file.h"
#include "reactions/cs_fit_quality.h"
#include "reactions/reaction_settings.h"
#include "widgets/get_main_window.h"
#include "widgets/number_edits.h"

#include "ui_tdatafit_dlg.h"

#include <QDir>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>

#include <algorithm>
#include <cmath>

namespace {

int BeamZ()
{
    return Projectile ? Projectile->Z : 130;
}

// A cell's number (CmOk has judged it first); an empty range limit or count
// reads 0.
double CellNumber(const QLineEdit *edit)
{
    double v = 0;
    TakeCellNumber(edit, Ranges::Finite, v, true);
    return v;
}

// A point count: at least 1 and at most AAMatrixMaxSteps, since the grid of
// every node's results is allocated and computed whole (a count the cell's
// validator lets in, up to 1e10, would exhaust the memory).
int CellCount(const QLineEdit *edit)
{
    const double v = CellNumber(edit);
    return v < 1 ? 1 : v > AAMatrixMaxSteps ? AAMatrixMaxSteps : int(v);
}

} // namespace

TDataFitDlg::TDataFitDlg(QWidget *parent) : QDialog(parent), form(new Ui_TDataFitDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    QLineEdit *const cells[10] = {form->edit_DATAFIT_E_MIN,   form->edit_DATAFIT_E_MAX,   form->edit_DATAFIT_E_N,
                                  form->edit_DATAFIT_SIG_MIN, form->edit_DATAFIT_SIG_MAX, form->edit_DATAFIT_SIG_N,
                                  form->edit_DATAFIT_COEF1,   form->edit_DATAFIT_COEF2,   form->edit_DATAFIT_COEF3,
                                  form->edit_DATAFIT_COEF4};
    for (QLineEdit *cell : cells) cell->setValidator(new QDoubleValidator(0, 1e10, 3, cell));
    connect(form->pbOk, &QPushButton::clicked, this, &TDataFitDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TDataFitDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TDataFitDlg::CmLink);
    connect(form->pB_DATAFIT_MAKE_LOCAL, &QPushButton::clicked, this, &TDataFitDlg::CmLocal);
    connect(form->pB_DATAFIT_FILE_MIN_CHOOSE, &QPushButton::clicked, this, &TDataFitDlg::CmBrowseMin);
    connect(form->pB_DATAFIT_FILE_NET_CHOOSE, &QPushButton::clicked, this, &TDataFitDlg::CmBrowseNet);
    connect(form->pB_DATAFIT_MAKE_ITEMS, &QPushButton::clicked, this, &TDataFitDlg::CmMakeItems);
    if (QMainWindow *main = GetMainWindow()) connect(this, SIGNAL(sendNewSettings()), main, SLOT(CmNewSettings()));

    // Without a setting fragment (no project calculated yet) there is no Z to
    // read: the line starts at Z = 1 instead of reading through a null pointer.
    if (LocalLineFirst == -777) LocalLineFirst = SettingFragment ? SettingFragment->Z : 1;
    localLineValue = LocalLineFirst;
    LocalLineLast = LocalLineFirst;
    if (LocalLineKind > 4) LocalLineKind = 0;
    lineKind = LocalLineKind;

    const DataFitRecord &d = *DataFitSettings;
    auto shown = [](double v) { return numberZero(v, 'f', 3); };
    form->edit_DATAFIT_E_MIN->setText(shown(d.Emin));
    form->edit_DATAFIT_E_MAX->setText(shown(d.Emax));
    form->edit_DATAFIT_E_N->setText(QString::number(d.E_N));
    form->edit_DATAFIT_SIG_MIN->setText(shown(d.Smin));
    form->edit_DATAFIT_SIG_MAX->setText(shown(d.Smax));
    form->edit_DATAFIT_SIG_N->setText(QString::number(d.S_N));
    form->edit_DATAFIT_COEF1->setText(shown(d.coef0));
    form->edit_DATAFIT_COEF2->setText(shown(d.coef1));
    form->edit_DATAFIT_COEF3->setText(shown(d.coef2));
    form->edit_DATAFIT_COEF4->setText(shown(d.coef3));
    form->cbDefault->setChecked(false);
    form->cB_DATAFIT_CHECKBOX_DIVIDE->setChecked(d.Divide > 0);

    ClampLastZToLine(lineKind, localLineValue);
    form->edit_DATAFIT_DOWNTO_Z->setText(QString::number(LastZToCalculate));

    ready = true;
    CheckConditions();
}

TDataFitDlg::~TDataFitDlg()
{
    delete form;
}

void TDataFitDlg::CheckConditions()
{
    if (!ready) return;
    failedCondition = FirstUnmetCsFitCondition();
    analysisPossible = failedCondition == 0;
    form->pbOk->setEnabled(analysisPossible);
    form->label_DATAFIT_ERROR_MESSAGE->setEnabled(!analysisPossible);
    if (!analysisPossible)
        form->label_DATAFIT_ERROR_MESSAGE->setText(
            QString("Error! It is impossible to make analysis! See condition #%1").arg(failedCondition));
    form->label_DATAFIT_LOCAL_LINE_STATIC->setText(
        QString("%1 = %2").arg(LocalLineNames[lineKind]).arg(localLineValue));
    form->label_DATAFIT_NAME_NET_FILE->setText(FileNameOfPath(DataFitNetFileName, 1));
    form->label_DATAFIT_NAME_MIN_FILE->setText(FileNameOfPath(DataFitMinFileName, 1));
}

void TDataFitDlg::CmOk()
{
    // A range limit, point count or lowest Z may be left empty for 0 (the
    // rules below make a usable grid and cascade of it); text that is no
    // number is named and nothing
    // is stored: read as 0 it would run an analysis over a grid nobody asked
    // for. Any finite number stands, as the option file keeps any.
    if (!CellsHoldNumbers(
            this, {{form->edit_DATAFIT_E_MIN, Ranges::Finite, "<E*> - excitation energy per abraded nucleon (MeV), Min Value", true},
                   {form->edit_DATAFIT_E_MAX, Ranges::Finite, "<E*> - excitation energy per abraded nucleon (MeV), Max Value", true},
                   {form->edit_DATAFIT_E_N, Ranges::Finite, "<E*> - excitation energy per abraded nucleon (MeV), Number of Points", true},
                   {form->edit_DATAFIT_SIG_MIN, Ranges::Finite, "sigma (standard deviation in MeV), Min Value", true},
                   {form->edit_DATAFIT_SIG_MAX, Ranges::Finite, "sigma (standard deviation in MeV), Max Value", true},
                   {form->edit_DATAFIT_SIG_N, Ranges::Finite, "sigma (standard deviation in MeV), Number of Points", true},
                   {form->edit_DATAFIT_COEF1, Ranges::Finite, "weights, Local chi2"},
                   {form->edit_DATAFIT_COEF2, Ranges::Finite, "weights, Local LoD"},
                   {form->edit_DATAFIT_COEF3, Ranges::Finite, "weights, Global chi2"},
                   {form->edit_DATAFIT_COEF4, Ranges::Finite, "weights, Global LoD"},
                   {form->edit_DATAFIT_DOWNTO_Z, Ranges::Finite, "Calculate down to Z", true}}))
        return;
    DataFitRecord &d = *DataFitSettings;
    d.Emin = CellNumber(form->edit_DATAFIT_E_MIN);
    d.Emax = CellNumber(form->edit_DATAFIT_E_MAX);
    if (d.Emin == d.Emax) d.Emax = d.Emin + 1;
    if (d.Emin > d.Emax) SwapDoubles(d.Emin, d.Emax);
    d.Smin = CellNumber(form->edit_DATAFIT_SIG_MIN);
    d.Smax = CellNumber(form->edit_DATAFIT_SIG_MAX);
    if (d.Smin == d.Smax) d.Smax = d.Smin + 1;
    if (d.Smin > d.Smax) SwapDoubles(d.Smin, d.Smax);
    d.E_N = CellCount(form->edit_DATAFIT_E_N);
    d.S_N = CellCount(form->edit_DATAFIT_SIG_N);
    if (d.E_N == 1) d.Emax = d.Emin;
    if (d.S_N == 1) d.Smax = d.Smin;
    d.coef0 = CellNumber(form->edit_DATAFIT_COEF1);
    d.coef1 = CellNumber(form->edit_DATAFIT_COEF2);
    d.coef2 = CellNumber(form->edit_DATAFIT_COEF3);
    d.coef3 = CellNumber(form->edit_DATAFIT_COEF4);
    d.Divide = form->cB_DATAFIT_CHECKBOX_DIVIDE->isChecked() ? 1 : 0;
    if (form->cbDefault->isChecked()) MarkOptionsChanged(23);
    // The cascade follows the elements from the beam down to this Z: it is
    // kept within 1 .. the beam's Z where the plain integer would let any
    // value in (below 1 the cascade would run below the chart; above the
    // beam no element is calculated).
    const double z = CellNumber(form->edit_DATAFIT_DOWNTO_Z);
    LastZToCalculate = z < 1 ? 1 : z > BeamZ() ? BeamZ() : int(z);
    accept();
}

void TDataFitDlg::CmCancel()
{
    reject();
}

void TDataFitDlg::CmLocal()
{
    if (!ChooseChainOfNuclei(lineKind, localLineValue)) return;
    LocalLineKind = lineKind;
    LocalLineFirst = LocalLineLast = localLineValue;
    CheckConditions();
}

void TDataFitDlg::Browse(QString &name, const char *filter)
{
    const QString before = name;
    MakeAbsolutePath(name, WorkDir);
    QString start = WorkDir;
    if (!before.isEmpty() && QFileInfo(before).isDir()) start = before;
    const QString chosen = QFileDialog::getSaveFileName(this, "Save", start, filter);
    if (!chosen.isEmpty()) {
        name = QDir::fromNativeSeparators(chosen);
        StripBaseDirectory(name, WorkDir);
    }
    CheckConditions();
}

void TDataFitDlg::CmBrowseMin()
{
    Browse(DataFitMinFileName, "Statistics (*.fit);;All files (*.*)");
}

void TDataFitDlg::CmBrowseNet()
{
    Browse(DataFitNetFileName, "Analysis log-file (*.fit);;All files (*.*)");
}

void TDataFitDlg::CmMakeItems()
{
    MakeCsFitItems();
    emit sendNewSettings();
    CheckConditions();
}

void TDataFitDlg::CmLink()
{
    OpenWebSitePage("7_5/wavo++_7_5.pdf#page=85");
}
