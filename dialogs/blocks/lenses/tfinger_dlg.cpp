/*
 * Works on copies of the five finger records and of the two model parameters, which the
 * constructor takes from the block and the options record. Slots of the check boxes and cells
 * update the copies once ready is set, and the plot is drawn from them, so it shows changes not
 * yet confirmed. CmOk checks the cells and then writes the copies out in one go, which leaves
 * CmCancel nothing to restore.
 */
#include "dialogs/blocks/lenses/tfinger_dlg.h"
#include "files/setting_ranges.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/state/options_record.h"
#include "dialogs/blocks/block_base_dlg.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "views/main_window_link.h"
#include "widgets/dialog_keys.h"
#include "widgets/number_edits.h"

#include "ui_tfinger_dlg.h"

#include <QCheckBox>
#include <QIcon>
#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Keeps a finger from having no width: 0 in a cell or in the block becomes 0.001 in the copy.
constexpr double MinimumWidth = 0.001;       // mm
// The edges' ranges, as the project reads them.
const double MinimumDiffuseness = Ranges::FingerDiffuseness.low; // mm
const double LeastSuppression = Ranges::FingerSuppression.low;
const double MostSuppression = Ranges::FingerSuppression.high;
// What the cells take: what the project keeps (a width up to 10 m), and from
// the validators' lower ends a width, diffuseness or suppression the dialog
// raises to its floor.
const NumberRange FingerWidth{0, 1e4}, DiffusenessCell{0, Ranges::FingerDiffuseness.high},
    SuppressionCell{1, Ranges::FingerSuppression.high};
// Indexed like the rows; CmOk hands them over with the cells so that a refused cell can be named.
const char *const CentreNames[5] = {"Finger 1 Center (mm)", "Finger 2 Center (mm)", "Finger 3 Center (mm)",
                                    "Finger 4 Center (mm)", "Finger 5 Center (mm)"};
const char *const WidthNames[5] = {"Finger 1 Width (mm)", "Finger 2 Width (mm)", "Finger 3 Width (mm)",
                                   "Finger 4 Width (mm)", "Finger 5 Width (mm)"};

// The format must take exactly one double. Output beyond 49 characters would be cut by snprintf,
// not written past the buffer.
QString Trimmed(const char *format, double x)
{
    char text[50];
    std::snprintf(text, sizeof text, format, x);
    TrimNumberText(text, ' ');
    return QString::fromLatin1(text).trimmed();
}

// The edit is made the validator's parent because setValidator does not take ownership; the
// validator is thus deleted with its cell.
void SetRange(QLineEdit *edit, double low, double high)
{
    auto *v = new QDoubleValidator(low, high, 4, edit);
    edit->setValidator(v);
}
} // namespace

TFingerDlg::TFingerDlg(QWidget *parent, BLOCK_Drift *block)
    : QDialog(parent), block(block), ui(new Ui::TFingerDlg), mask(0, 100, 200, "finger", "mm")
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // Widgets are found by name, numbered from 1 while the arrays start at 0: rows[0] belongs to
    // cB_Finger_1. Renaming one in the form still compiles but gives a null pointer here.
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        Row &r = rows[i];
        r.use = findChild<QCheckBox *>("cB_Finger_" + n);
        r.centre = findChild<QLineEdit *>("edit_Finger_CEN_" + n);
        r.width = findChild<QLineEdit *>("edit_Finger_WID_" + n);
        r.left = findChild<QLabel *>("label_Finger_ST_L" + n);
        r.right = findChild<QLabel *>("label_Finger_ST_R" + n);
        SetRange(r.centre, Ranges::FingerCentre.low, Ranges::FingerCentre.high);
        SetRange(r.width, 0, 1000);
    }
    using Slot = void (TFingerDlg::*)();
    // The signals do not tell which row sent them, so each row has its own slot that supplies the
    // index.
    const Slot useSlots[5] = {&TFingerDlg::CmCB1, &TFingerDlg::CmCB2, &TFingerDlg::CmCB3, &TFingerDlg::CmCB4,
                              &TFingerDlg::CmCB5};
    const Slot editSlots[5] = {&TFingerDlg::CmE1, &TFingerDlg::CmE2, &TFingerDlg::CmE3, &TFingerDlg::CmE4,
                               &TFingerDlg::CmE5};
    for (int i = 0; i < 5; ++i) {
        connect(rows[i].use, &QCheckBox::clicked, this, useSlots[i]);
        connect(rows[i].centre, &QLineEdit::textChanged, this, editSlots[i]);
        connect(rows[i].width, &QLineEdit::textChanged, this, editSlots[i]);
    }
    SetRange(ui->edit_Finger_DIFF, 0, 100);
    // QDoubleValidator accepts scientific notation by default, which the suppression needs, as it
    // is shown in the form 1e+12.
    SetRange(ui->edit_Finger_SUPP, 1, 1e20);
    connect(ui->pbOk, &QPushButton::clicked, this, &TFingerDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TFingerDlg::CmCancel);
    connect(ui->pbHelp, &QPushButton::clicked, this, &TFingerDlg::CmHelp);
    connect(ui->pb_FingerPlot, &QPushButton::clicked, this, &TFingerDlg::CmPlot);
    connect(ui->edit_Finger_DIFF, &QLineEdit::textChanged, this, &TFingerDlg::CmEset);
    connect(ui->edit_Finger_SUPP, &QLineEdit::textChanged, this, &TFingerDlg::CmEset);
    ConnectToMainWindow(this, SIGNAL(sendRefresh()), SLOT(CmRefresh()));
    // Return is OK, also while a button has the focus.
    GiveReturnToDialog(this);

    // ready is still false, so filling the cells does not read them back: the copies keep their
    // full precision behind the three decimals shown. For the same reason the edge labels have to
    // be set explicitly. A width raised to the floor reaches the block only with OK.
    for (int i = 0; i < 5; ++i) {
        fingers[i] = block->FingerSlits[i];
        fingers[i].Width = std::max(MinimumWidth, fingers[i].Width);
        rows[i].use->setChecked(fingers[i].Use);
        rows[i].centre->setText(numberZero(fingers[i].Centre, 'f', 3));
        rows[i].width->setText(numberZero(fingers[i].Width, 'f', 3));
        ShowFingerEdges(i);
    }
    // Without an options record the defaults of the members stand, and CmOk then has nowhere to
    // store the parameters.
    if (OptionsRecord) {
        diffuseness = OptionsRecord->FingerDiffuseness;
        suppression = OptionsRecord->FingerSuppression;
    }
    ui->edit_Finger_DIFF->setText(Trimmed("%.3g", diffuseness));
    ui->edit_Finger_SUPP->setText(Trimmed("%.3e", suppression));
    ready = true;
    ShowFingerRows();
}

TFingerDlg::~TFingerDlg()
{
    delete ui;
}

// Null before the first plot and again once that graph has been deleted, since QPointer follows
// the object's life.
TGraph *TFingerDlg::LastPlot() const
{
    return lastPlot.data();
}

// Hides the cells and edge labels of unused fingers; the check box stays, so a finger can be
// switched on again.
void TFingerDlg::ShowFingerRows()
{
    for (int i = 0; i < 5; ++i) {
        const bool on = fingers[i].Use;
        // The casts give the list a single element type, without which it could not be deduced
        // from edits and labels.
        for (QWidget *w : {static_cast<QWidget *>(rows[i].centre), static_cast<QWidget *>(rows[i].width),
                           static_cast<QWidget *>(rows[i].left), static_cast<QWidget *>(rows[i].right)})
            w->setVisible(on);
    }
}

// The edges lie half a width to either side: centre 10 and width 4 give 8 and 12.
void TFingerDlg::ShowFingerEdges(int i)
{
    rows[i].left->setText(Trimmed("%.3f", fingers[i].Centre - fingers[i].Width / 2));
    rows[i].right->setText(Trimmed("%.3f", fingers[i].Centre + fingers[i].Width / 2));
}

// Switching a finger off changes just its Use; centre and width stay in the copy and return when
// it is switched on.
void TFingerDlg::SetFingerUse(int i)
{
    if (!ready) return;
    fingers[i].Use = rows[i].use->isChecked() ? 1 : 0;
    ShowFingerRows();
}

// Either cell of the row leads here and both are read, then the edges are shown anew from the
// copy, not from the text.
void TFingerDlg::ReadFinger(int i)
{
    if (!ready) return;
    // A cell without a number in its range leaves the finger as it is (OK
    // names it): read as 0 it would move or narrow a finger unasked.
    TakeCellNumber(rows[i].centre, Ranges::FingerCentre, fingers[i].Centre);
    // Read into a local so that the floor can be applied before the copy changes. Typing 0 stores
    // 0.001 and leaves the cell's text alone.
    double width = fingers[i].Width;
    if (TakeCellNumber(rows[i].width, FingerWidth, width)) fingers[i].Width = std::max(MinimumWidth, width);
    ShowFingerEdges(i);
}

// Both parameters are read whichever cell changed. The cells admit values below the model's
// limits, and these are raised here; a refused cell leaves the former value.
void TFingerDlg::CmEset()
{
    if (!ready) return;
    double a = diffuseness, b = suppression;
    if (TakeCellNumber(ui->edit_Finger_DIFF, DiffusenessCell, a)) diffuseness = std::max(MinimumDiffuseness, a);
    if (TakeCellNumber(ui->edit_Finger_SUPP, SuppressionCell, b))
        suppression = std::clamp(b, LeastSuppression, MostSuppression);
}

void TFingerDlg::CmOk()
{
    std::vector<RangedCell> cells;
    // Cells of unused fingers are hidden, so the user could not correct them and they are not
    // checked. Their records are still written below, with the last values accepted.
    for (int i = 0; i < 5; ++i)
        if (fingers[i].Use) {
            cells.push_back({rows[i].centre, Ranges::FingerCentre, CentreNames[i]});
            cells.push_back({rows[i].width, FingerWidth, WidthNames[i]});
        }
    cells.push_back({ui->edit_Finger_DIFF, DiffusenessCell, "Diffuseness (mm)"});
    cells.push_back({ui->edit_Finger_SUPP, SuppressionCell, "Suppression factor"});
    // Returning before the first write keeps the block and the options record unchanged as a
    // whole.
    if (!CellsHoldNumbers(this, cells)) return;
    for (int i = 0; i < 5; ++i) {
        block->FingerSlits[i].Centre = fingers[i].Centre;
        block->FingerSlits[i].Width = std::max(MinimumWidth, fingers[i].Width);
        block->FingerSlits[i].Use = fingers[i].Use;
    }
    if (OptionsRecord) {
        OptionsRecord->FingerDiffuseness = diffuseness;
        OptionsRecord->FingerSuppression = suppression;
    }
    accept();
    emit sendRefresh();
}

// Rejecting is enough, as the block has not been touched; the close button therefore needs no
// handler of its own either.
void TFingerDlg::CmCancel()
{
    reject();
}

void TFingerDlg::CmHelp()
{
    OpenWebSitePage(HelpPage);
}

void TFingerDlg::keyPressEvent(QKeyEvent *event)
{
    if (RouteDialogKey(
            event, [this] { CmOk(); }, [this] { CmCancel(); }, true))
        return;
    QDialog::keyPressEvent(event);
}

// Fills the mask from the current copies and shows it in a separate window, so fingers can be
// judged before OK. A second call makes another graph, and lastPlot then points to the newer one.
void TFingerDlg::CmPlot()
{
    FingerProbabilityMask(fingers, mask, diffuseness, suppression);
    auto *graph = new TGraph(nullptr, 2, 1);
    lastPlot = graph;
    graph->show();
    graph->SetTitle("\"Fingers\" plot");
    graph->ShowProgress();
    graph->HideProgress();
    graph->CreatePlots(1, false);
    // The vertical limits follow the suppression: for 1e12 the lower one is 2e-13, a fifth of
    // 1/suppression, so a level of 1e-12 stays visible above the edge. The upper limit 2 leaves
    // room above a probability of 1.
    graph->SetupPlot(0, 0, 1000, 1000, 0, 1, mask.first - 1, mask.last + 1, 0.2 / suppression, 2, true, true,
                     false);
    TMyPlot *plot = graph->plots[0];
    const distribution2 curve(mask);
    plot->SetXYCurve(&curve, "Finger", 1, false, 1, false);
    plot->SetAxisTitles("X [mm]", "\"Fingers\" probability mask");
    // The marker describes the first used finger alone, by half-width and centre: width 4 at 10
    // gives 2 and 10. With no finger in use there is no marker.
    for (const FingerRecord &f : fingers)
        if (f.Use) {
            plot->SetXMarker(f.Width / 2, f.Centre);
            break;
        }
    graph->ShowGraph(0);
}
