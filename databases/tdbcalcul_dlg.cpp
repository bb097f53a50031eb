/*
 * Computes nine mass-related quantities of one nucleus and shows them as text, again each time
 * another source is picked. The choice travels from the list index through sourceIndex and
 * MethodCode to the method argument of MassDerivedValue, which is asked once per cell. The window
 * works on its own copy of the nucleus, so the caller's object is not touched or needed after
 * construction.
 */
#include "databases/tdbcalcul_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclear_properties.h"
#include "core/nuclei/element.h"

#include "ui_tdbcalcul_dlg.h"

#include <QComboBox>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int SourceCount = 5;

// Without loaded mass tables the variant counts as 0, which keeps the list texts and the starting
// choice defined.
int CurrentVariant()
{
    return MassTables ? MassTables->variant : 0;
}

} // namespace

// The index is the row in the source list, so the codes must stay in the order in which the
// constructor adds the rows. Row 1 gives 100001, row 3 gives 0, and -1 (nothing selected) or 5
// gives -1.
int TDBcalculDlg::MethodCode(int index)
{
    // 100000 + variant: the liquid-drop formula (any code beyond the table
    // codes); 0 and 100 the data-base and user tables.
    static const int codes[SourceCount] = {100000, 100001, 100002, 0, 100};
    return index >= 0 && index < SourceCount ? codes[index] : -1;
}

TDBcalculDlg::TDBcalculDlg(QWidget *parent, const Celement &n)
    : QDialog(parent), form(new Ui::TDBcalculDlg), nucleus(new Celement(n))
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    connect(form->pbCancel, &QPushButton::clicked, this, &TDBcalculDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TDBcalculDlg::CmHelp);

    const int variant = CurrentVariant();
    QComboBox *combo = form->cmb_DBCALCUL_FORMULA;
    for (int v = 0; v < 3; ++v) combo->addItem(QString("LDM") + QString::fromLatin1(LdmVariantNames[v]));
    // The + 2 skips the first two characters of the stored source name; the text puts its own row
    // number in front.
    combo->addItem(QString::asprintf("3 %s + LDM%d", MassSourceNames[0] + 2, variant));
    const QString user = MassTables ? FileNameOfPath(MassTables->userMassFilePath, 0) : QString();
    combo->addItem(
        QString("4 %1 (%2) + LDM%3").arg(QString::fromLatin1(MassSourceNames[1] + 2), user).arg(variant));
    // The window starts on a liquid-drop row, never on a table: variant 1 selects row 1, a variant
    // of 5 is held at row 2.
    sourceIndex = std::min(std::max(variant, 0), 2);
    combo->setCurrentIndex(sourceIndex);
    sourceIndex = combo->currentIndex();
    // Connected only after the list is filled and set, so CmCB does not run during construction;
    // the first fill is the direct call below.
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TDBcalculDlg::CmCB);
    ShowFormulaValues();
}

TDBcalculDlg::~TDBcalculDlg()
{
    delete nucleus;
    delete form;
}

void TDBcalculDlg::ShowFormulaValues()
{
    const Celement &n = *nucleus;
    form->label_DB_A->setText(QString::number(n.A));
    form->label_DB_Z->setText(QString::number(n.Z));
    form->label_DB_N->setText(QString::number(n.N));
    form->label_DB_EL->setText(QString::fromLatin1(n.GetName(7)));
    const int code = n.DecayModeCode();
    // The range check guards the name array: a code outside it shows a blank.
    form->label_DB_STATE->setText(
        code >= 0 && code < DecayModeCount ? QString::fromLatin1(DecayModeNames[code]) : QString(" "));

    struct Cell
    {
        QLabel *label;
        int type;
    };
    const Cell cells[] = {{form->edit_DB_ME, MqMassExcess},    {form->edit_DB_S1N, MqS1n},
                          {form->edit_DB_S2N, MqS2n},          {form->edit_DB_S1P, MqS1p},
                          {form->edit_DB_S2P, MqS2p},          {form->edit_DB_ALPHA, MqQalpha},
                          {form->edit_DB_BE, MqBindingEnergy}, {form->edit_DB_BETA, MqQbetaMinus},
                          {form->edit_DB_BETAP, MqQbetaPlus}};
    const int method = MethodCode(sourceIndex);
    for (const Cell &c : cells) {
        if (method < 0) {
            c.label->setText(" ");
            continue;
        }
        // The tables answer with measured masses only: a nucleus missing from
        // them is not filled in by extrapolation.
        const double value = n.MassDerivedValue(c.type, nullptr, method, true);
        c.label->setText(numberZero(value, 'f', 4, 10));
    }
}

void TDBcalculDlg::CmCB()
{
    sourceIndex = form->cmb_DBCALCUL_FORMULA->currentIndex();
    ShowFormulaValues();
}

void TDBcalculDlg::CmCancel()
{
    reject();
}

void TDBcalculDlg::CmHelp()
{
    OpenWebSitePage("6_1/wavo++_6.pdf#page=33");
}
