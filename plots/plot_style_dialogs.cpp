#include "plots/plot_option_dialogs.h"

#include "plots/plot_dialog_support.h"

#include "ui_ident_dialog.h"
#include "ui_methods_dialog.h"

#include <QSignalMapper>

#include <algorithm>

namespace {
// Object-name suffixes of the method radio buttons by method code.
const char *const MethodNames[7] = {"SIMPLE",    "INTER2",     "INTER3", "SPLINE",
                                    "HISTOGRAM", "VHISTOGRAM", "NOLINES"};
} // namespace

// ---- drawing methods ----

TMethodsDlg::TMethodsDlg(QWidget *parent, int *methodIn, bool *symbols, bool *errors, bool *slits,
                         bool *grids, int *thicknessIn, TGraph *)
    : QDialog(parent), methodOut(methodIn),
      thicknessOut(thicknessIn), switchesOut{symbols, errors, slits, grids}, method(*methodIn),
      thickness(*thicknessIn), ui(new Ui::TMethodsDlg)
{
    SetUpPlotDialog(this, ui);
    auto *mapper = new QSignalMapper(this);
    for (int code = 0; code < 7; ++code) {
        auto *button = findChild<QRadioButton *>(QString("rB_METHODS_") + MethodNames[code]);
        if (!button) continue;
        button->setChecked(code == method);
        connect(button, &QRadioButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
        mapper->setMapping(button, code);
    }
    connect(mapper, &QSignalMapper::mappedInt, this, &TMethodsDlg::RB);
    connect(ui->pbOk, &QPushButton::clicked, this, &TMethodsDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TMethodsDlg::CmCancel);
    QCheckBox *boxes[4] = {ui->cB_METHODS_POINTS, ui->cB_METHODS_ERRORS, ui->cB_METHODS_SLITS,
                           ui->cB_METHODS_GRIDS};
    for (int i = 0; i < 4; ++i) boxes[i]->setChecked(*switchesOut[i]);
    for (int t = 1; t <= 9; ++t) ui->cmb_METHOD_PLOT_THICK->addItem(QString::number(t));
    // A thickness outside 1..9 selects no item and is written back unchanged.
    ui->cmb_METHOD_PLOT_THICK->setCurrentIndex(thickness >= 1 && thickness <= 9 ? thickness - 1 : -1);
    connect(ui->cmb_METHOD_PLOT_THICK, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TMethodsDlg::ThickSelect);
    ready = true;
}

TMethodsDlg::~TMethodsDlg()
{
    delete ui;
}

void TMethodsDlg::RB(int code)
{
    if (ready) method = code;
}

void TMethodsDlg::ThickSelect()
{
    const int index = ui->cmb_METHOD_PLOT_THICK->currentIndex();
    if (ready && index >= 0) thickness = index + 1;
}

void TMethodsDlg::CmOk()
{
    *methodOut = method;
    *thicknessOut = thickness;
    const QCheckBox *boxes[4] = {ui->cB_METHODS_POINTS, ui->cB_METHODS_ERRORS, ui->cB_METHODS_SLITS,
                                 ui->cB_METHODS_GRIDS};
    for (int i = 0; i < 4; ++i) *switchesOut[i] = boxes[i]->isChecked();
    done(1);
}

// ---- chart label settings ----

QString LabelStyleSummary(const ChartLabelStyle &s)
{
    static const char *const shows[3] = {"Always", "If good seen", "Never"};
    static const char *const colours[6] = {"Black Color",   "White Color", "Black+Shading",
                                           "White+Shading", "Palette",     "B/W+Shading"};
    auto flag = [](int v) { return v ? "Yes" : "no"; };
    return QString::asprintf("Height   : %+d\nWidth    : %+d\nItalic   : %s\nBold     : %s\nULine    : %s\n"
                             "Show     : %s\nColor    : %s\nVertShift : %+d\n",
                             s.Height, s.Width, flag(s.Italic), flag(s.Bold), flag(s.Under),
                             shows[std::clamp(s.Show, 0, 2)], colours[std::clamp(s.Color, 0, 5)], s.VShift);
}

TIdentDlg::TIdentDlg(QWidget *parent, ChartLabelSettings *settingsIn)
    : QDialog(parent), settings(settingsIn), working(*settingsIn), ui(new Ui::TIdentDlg)
{
    SetUpPlotDialog(this, ui);
    connect(ui->pbOk, &QPushButton::clicked, this, &TIdentDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TIdentDlg::CmCancel);
    connect(ui->cB_IDENT_BORDERS, &QCheckBox::clicked, this, &TIdentDlg::CmBorder);
    ui->cB_RDG_DIMENSION->setChecked(working.Dim != 0);
    ui->cB_IDENT_GREENSLITS->setChecked(working.Slits != 0);
    ui->cB_IDENT_GRID->setChecked(working.Grid != 0);
    ui->cB_IDENT_BORDERS->setChecked(working.CellBorder != 0);
    // Values outside 0/1 (an edited ini file) show as the second choice.
    (working.Sec == 0 ? ui->rB_IDENT_SECOND : ui->rB_IDENT_YEAR)->setChecked(true);
    (working.SecS == 0 ? ui->rB_RGB_SECONDS_SEC : ui->rB_RGB_SECONDS_S)->setChecked(true);
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::TypeWriter);
    ui->label_RDG_IDENT_STAT->setFont(fixed);
    ui->label_RDG_VALUE_STAT->setFont(fixed);
    ui->label_RDG_IDENT_STAT->setText(LabelStyleSummary(working.ident));
    ui->label_RDG_VALUE_STAT->setText(LabelStyleSummary(working.value));
    CmBorder();
}

TIdentDlg::~TIdentDlg()
{
    delete ui;
}

void TIdentDlg::CmBorder()
{
    working.CellBorder = ui->cB_IDENT_BORDERS->isChecked() ? 1 : 0;
}

void TIdentDlg::CmOk()
{
    working.Dim = ui->cB_RDG_DIMENSION->isChecked() ? 1 : 0;
    working.Sec = ui->rB_IDENT_SECOND->isChecked() ? 0 : 1;
    working.SecS = ui->rB_RGB_SECONDS_SEC->isChecked() ? 0 : 1;
    working.Grid = ui->cB_IDENT_GRID->isChecked() ? 1 : 0;
    working.Slits = ui->cB_IDENT_GREENSLITS->isChecked() ? 1 : 0;
    *settings = working;
    if (ui->cbDefault->isChecked()) {
        RdgPlotSettings = working;
        WriteIniSettings();
    }
    done(1);
}
