/*
 * Holds the state shared by the plot-type dialogs and the common panel for type, quantity, limits,
 * parity and dimension. The constructor copies the remembered values into the caller's two
 * records, fills the widgets from them and then runs the slots once to set labels, ranges and
 * enabled states. Later clicks and edits write into the records directly, and StoreChoice copies
 * them back to the globals. The flag updating blocks the slots while the code itself changes
 * widgets.
 */
#include "plots/tplotcs2base_dlg.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "plots/plot_dialog_support.h"
#include "widgets/dialog_keys.h"
#include "widgets/platform.h"

#include "ui_tplotcs2base_dlg.h"

#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

// -777 and 1000 mark limits that were not chosen yet. Both lie outside every range in
// PlotTypeLimitRanges, so no valid entry can be mistaken for them.
int LastPlotType = 0, LastFunctionOf = 0, LastLowerLimit = -777, LastUpperLimit = 1000, LastPlotOption = 0,
    LastParity = 0;
// 0 is one dimension, 1 is two. It is written as soon as a button is clicked, so Cancel does not
// undo it.
int PlotDimension = 0;

// These three tables are indexed by the plot type and have to keep the same order as the type
// buttons of the form.
const int PlotTypeDefaultFunctionOf[PlotTypeCount] = {1, 0, 0, 0, 0, 0, 0, 1, 2};
const char *const PlotTypeLimitNames[PlotTypeCount] = {"Z", "A", "N", "(N-Z)", "(N-2Z)", "Z", "Z", "A", "N"};
// Lowest and highest value for each type: type 3 (N-Z) takes -100 to 330, for example, and only
// the difference types go below 0.
const int PlotTypeLimitRanges[PlotTypeCount][2] = {{1, 330}, {1, 330}, {0, 330}, {-100, 330}, {-200, 330},
                                                   {1, 330}, {1, 330}, {1, 330}, {0, 330}};

namespace {

// The setting fragment's Z, the first proposal of both limits. Before any
// fragment is set there is none to read (a null pointer): 1, the lowest Z
// the isotope limits take, stands in.
int SettingFragmentZ()
{
    return SettingFragment ? SettingFragment->Z : 1;
}

int CheckedIndex(QRadioButton *const *buttons, int count)
{
    for (int i = 0; i < count; ++i)
        if (buttons[i]->isChecked()) return i;
    // With no button checked the callers keep the value they had.
    return -1;
}

// An empty or half-typed cell reads as 0, so the limits hold a number after every keystroke.
int EditNumber(const QLineEdit *edit)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

TPlotCS2baseDlg::TPlotCS2baseDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits)
    : QDialog(parent), base(new Ui::TPlotCS2baseDlg), panel(new QFrame(this)), choice(choice), limits(limits)
{
    InitAppResources();
    base->setupUi(panel);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    // The caller's records are filled on opening and follow each click, so their contents count
    // only after the dialog was accepted.
    choice->kindX = LastPlotType;
    choice->kindY = LastFunctionOf;
    // While both limits still carry their marks, they open on the same Z, for example 20 to 20,
    // which is a single row.
    limits->first = LastLowerLimit == -777 ? SettingFragmentZ() : LastLowerLimit;
    limits->last = LastUpperLimit == 1000 ? SettingFragmentZ() : LastUpperLimit;
    limits->option = LastPlotOption;
    limits->filter = LastParity;

    // The range 0 to 1 is a placeholder that UpdateLimitValidators replaces before the constructor
    // ends. setText is not checked by a validator, so larger numbers can be filled in meanwhile.
    base->edit_PLOT_CS_EDIT_MIN->setValidator(new QIntValidator(0, 1, base->edit_PLOT_CS_EDIT_MIN));
    base->edit_PLOT_CS_EDIT_MAX->setValidator(new QIntValidator(0, 1, base->edit_PLOT_CS_EDIT_MAX));
    if (choice->kindX < 0 || choice->kindX >= PlotTypeCount) choice->kindX = 0;
    if (choice->kindY < 0 || choice->kindY > 4) choice->kindY = 0;

    for (int i = 0; i < PlotTypeCount; ++i) {
        // Button names count from 1 and indices from 0. The search starts at the panel, because
        // the form was built into it and not into the dialog.
        typeButtons[i] = panel->findChild<QRadioButton *>(QString("rB_PLOT_CS_RB%1").arg(i + 1));
        typeButtons[i]->setChecked(i == choice->kindX);
        connect(typeButtons[i], &QRadioButton::clicked, this, &TPlotCS2baseDlg::CmRB);
    }
    for (int i = 0; i < 5; ++i) {
        functionButtons[i] = panel->findChild<QRadioButton *>(QString("rB_PLOT_CS_FUNC_RB%1").arg(i + 1));
        functionButtons[i]->setChecked(i == choice->kindY);
        connect(functionButtons[i], &QRadioButton::clicked, this, &TPlotCS2baseDlg::CmRBA);
    }
    connect(base->edit_PLOT_CS_EDIT_MIN, &QLineEdit::textChanged, this, &TPlotCS2baseDlg::GetEditMin);
    connect(base->edit_PLOT_CS_EDIT_MAX, &QLineEdit::textChanged, this, &TPlotCS2baseDlg::GetEditMax);
    for (QRadioButton *b : {base->rB_PLOT_CS2_ALL, base->rB_PLOT_CS2_ODD, base->rB_PLOT_CS2_EVEN})
        connect(b, &QRadioButton::clicked, this, &TPlotCS2baseDlg::RBaoe);
    for (QRadioButton *b : {base->rB_PLOT_CS_RB_ONEDIM, base->rB_PLOT_CS_RB_TWODIM})
        connect(b, &QRadioButton::clicked, this, &TPlotCS2baseDlg::RBdim);
    connect(base->pB_SET_2CHART, &QPushButton::clicked, this, &TPlotCS2baseDlg::CmSetToNZchart);

    // The order of this array defines the filter numbers: 0 all, 1 odd, 2 even. A remembered
    // number outside them falls back to all.
    QRadioButton *parity[3] = {base->rB_PLOT_CS2_ALL, base->rB_PLOT_CS2_ODD, base->rB_PLOT_CS2_EVEN};
    parity[LastParity >= 0 && LastParity <= 2 ? LastParity : 0]->setChecked(true);
    (PlotDimension == 1 ? base->rB_PLOT_CS_RB_TWODIM : base->rB_PLOT_CS_RB_ONEDIM)->setChecked(true);
    base->edit_PLOT_CS_EDIT_MIN->setText(QString::number(limits->first));
    base->edit_PLOT_CS_EDIT_MAX->setText(QString::number(limits->last));

    // The slots may act from here on. The calls name this class because the derived part does not
    // exist yet; a derived constructor has to run its own versions afterwards.
    updating = true;
    TPlotCS2baseDlg::CmRB();
    TPlotCS2baseDlg::ReadParity();
    TPlotCS2baseDlg::RBdim();
}

TPlotCS2baseDlg::~TPlotCS2baseDlg()
{
    delete base;
}

void TPlotCS2baseDlg::StackBasePanel(QWidget *placeholder)
{
    basePlaceholder = placeholder;
    StackPanelOver(panel, placeholder);
}

void TPlotCS2baseDlg::FitBasePanel()
{
    FitPanelOver(panel, basePlaceholder);
}

void TPlotCS2baseDlg::CmRB()
{
    if (!updating) return;
    // The type is read from the buttons before anything else, since the quantity buttons,
    // validators and labels all follow kindX.
    const int type = CheckedIndex(typeButtons, PlotTypeCount);
    if (type >= 0) choice->kindX = type;
    UpdateFunctionButtons();
    UpdateLimitValidators();
    UpdateLimitLabels();
}

void TPlotCS2baseDlg::UpdateFunctionButtons()
{
    const bool was = updating;
    // Buttons that are reset here must not write into the record as if the user had clicked them.
    updating = false;
    ShowQuantityButtons(functionButtons, choice->kindX, choice->kindY, choice->kindX > 3);
    updating = was;
}

void TPlotCS2baseDlg::CmRBA()
{
    if (!updating) return;
    const int f = CheckedIndex(functionButtons, 5);
    if (f >= 0) choice->kindY = f;
}

void TPlotCS2baseDlg::UpdateLimitValidators()
{
    if (!updating) return;
    // Both cells get the same pair: type 4 allows -200 to 330 in each. Their order relative to
    // each other is tested only in StoreChoice.
    const int *r = PlotTypeLimitRanges[choice->kindX];
    for (QLineEdit *e : {base->edit_PLOT_CS_EDIT_MIN, base->edit_PLOT_CS_EDIT_MAX})
        if (auto *v = qobject_cast<QIntValidator *>(const_cast<QValidator *>(e->validator())))
            v->setRange(r[0], r[1]);
}

void TPlotCS2baseDlg::UpdateLimitLabels()
{
    if (!updating) return;
    const QString name = PlotTypeLimitNames[choice->kindX];
    base->label_PLOT_CS_STATIC_MIN->setText(name + " <sub>min </sub>  =");
    base->label_PLOT_CS_STATIC_MAX->setText(name + " <sub>max </sub>  =");
}

void TPlotCS2baseDlg::GetEditMin()
{
    if (!updating) return;
    limits->first = EditNumber(base->edit_PLOT_CS_EDIT_MIN);
    // A changed limit can turn a range into a single row or back, which decides whether the parity
    // buttons are enabled.
    RBaoe();
}

void TPlotCS2baseDlg::GetEditMax()
{
    if (!updating) return;
    limits->last = EditNumber(base->edit_PLOT_CS_EDIT_MAX);
    RBaoe();
}

void TPlotCS2baseDlg::RBaoe()
{
    if (updating) ReadParity();
}

void TPlotCS2baseDlg::ReadParity()
{
    QRadioButton *parity[3] = {base->rB_PLOT_CS2_ALL, base->rB_PLOT_CS2_ODD, base->rB_PLOT_CS2_EVEN};
    const int p = CheckedIndex(parity, 3);
    if (p >= 0) limits->filter = p;
    // Odd and even need at least two rows: 20 to 21 enables them, while 20 to 20 or 21 to 20
    // disables them. Disabling does not uncheck a button, so the filter keeps its number.
    const bool span = limits->first < limits->last;
    base->rB_PLOT_CS2_ODD->setEnabled(span);
    base->rB_PLOT_CS2_EVEN->setEnabled(span);
}

void TPlotCS2baseDlg::RBdim()
{
    if (!updating) return;
    PlotDimension = base->rB_PLOT_CS_RB_ONEDIM->isChecked() ? 0 : 1;
    base->gB_PLOT_CS_GB_FUNCTION->setTitle(PlotDimension == 0 ? "function of" : "Vertical Axis");
}

void TPlotCS2baseDlg::CmSetToNZchart()
{
    // Sets up a whole new choice at once: rows of N from 0 to 200, quantity 0, all parities, two
    // dimensions. With the slots blocked, none of them sees a mixture of old and new values, and
    // the limits and indices are therefore written by hand next to their widgets.
    updating = false;
    limits->last = 200;
    limits->first = 0;
    base->edit_PLOT_CS_EDIT_MAX->setText("200");
    base->edit_PLOT_CS_EDIT_MIN->setText("0");
    base->rB_PLOT_CS2_ALL->setChecked(true);
    base->rB_PLOT_CS_RB_TWODIM->setChecked(true);
    typeButtons[2]->setChecked(true);
    choice->kindX = 2;
    functionButtons[0]->setChecked(true);
    choice->kindY = 0;
    updating = true;
    // Now the slots run on the complete set. CmRB and RBdim are virtual, so a derived dialog also
    // adjusts its method list and enables the dimension buttons again if the previous type had
    // locked them.
    RBaoe();
    RBdim();
    CmRB();
    CmRBA();
}

bool TPlotCS2baseDlg::StoreChoice()
{
    // Type, quantity and limits are remembered before the check, option and parity only after it
    // has passed. Equal limits are accepted as one row.
    LastPlotType = choice->kindX;
    LastFunctionOf = choice->kindY;
    LastLowerLimit = limits->first;
    LastUpperLimit = limits->last;
    if (limits->last < limits->first) {
        QMessageBox::warning(this, "Error!", "Upper Limit < Lower Limit", QMessageBox::Ok);
        return false;
    }
    LastPlotOption = limits->option;
    LastParity = limits->filter;
    return true;
}

void TPlotCS2baseDlg::CmOk()
{
    // A refused pair of limits leaves the dialog open for correction. Derived dialogs with more to
    // do on OK call StoreChoice themselves.
    if (StoreChoice()) accept();
}

void TPlotCS2baseDlg::CmCancel()
{
    reject();
}

void TPlotCS2baseDlg::keyPressEvent(QKeyEvent *event)
{
    // The lambdas call the virtual functions, so the keyboard takes the same path as the buttons
    // of the derived dialog. Keys that are not handled there keep the usual QDialog behaviour.
    if (!RouteDialogKey(
            event, [this] { CmOk(); }, [this] { CmCancel(); }))
        QDialog::keyPressEvent(event);
}
