#include "tools/calculators/tionisation_calcul_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/distributions/web_addresses.h"
#include "core/nucleardata/ionisation_energy.h"
#include "core/nuclei/element_tables.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "core/nuclei/element.h"
#include "tools/calculators/ion_calculations.h"

#include "ui_tionisation_calcul_dlg.h"

#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QTableWidget>

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace {
// The nucleus the base starts from: a copy of the setting fragment, so that
// nothing the window does reaches the fragment. The base keeps the address,
// so the copy outlives every window.
Celement *StartNucleus()
{
    static Celement copy(26, 30, 26);
    if (SettingFragment) copy = static_cast<const Celement &>(*SettingFragment);
    return &copy;
}
// The base's result slot; a mode up to 9 keeps the pick on the chart.
int *StartMode()
{
    static int mode;
    mode = 0;
    return &mode;
}
} // namespace

TIonisationCalculDlg::TIonisationCalculDlg(QWidget *parent)
    : d_CN0_base_Dlg(parent, StartNucleus(), StartMode(), "Ion Mass Calculator / Ionization Energy Database"),
      form(new Ui::TIonisationCalculDlg)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const int electrons = OptionsRecord ? OptionsRecord->ZmQ_AfterReaction : 0;
    working->q = working->Z - electrons;
    const QString title = windowTitle();
    form->setupUi(this);
    setWindowTitle(title);
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The placeholder goes under the nucleus panel, not the panel under the
    // placeholder: an empty widget lying on top would take every click meant
    // for the panel's cells and buttons, and the element could not be changed.
    PlaceBaseFrameOver(form->widget_cn);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    form->label_7->setPixmap(QPixmap(":/radiation/atom.png"));
    labels[0] = form->label_ION_ZLINE;
    const char *rows[] = {"SHELL", "BE", "AMU", "GEV"};
    for (int r = 0; r < 4; ++r)
        for (int c = 1; c <= 3; ++c)
            labels[1 + r * 3 + c - 1] = findChild<QLabel *>(QString("label_IZ_%1%2").arg(rows[r]).arg(c));
    connect(form->pbOk, &QPushButton::clicked, this, &TIonisationCalculDlg::CmOk);
    connect(form->pbHelp, &QPushButton::clicked, this, &TIonisationCalculDlg::CmHelp);
    connect(form->edit_CN_Q, &QLineEdit::textChanged, this, &TIonisationCalculDlg::Q_textChanged);
    QTableWidget *t = form->table_PHYSCALC_LISTVIEW;
    connect(t, &QTableWidget::itemSelectionChanged, this, &TIonisationCalculDlg::CmSelection);
    t->verticalHeader()->setDefaultSectionSize(22);
    t->verticalHeader()->hide();
    t->setIconSize(QSize(20, 20));
    const int widths[] = {70, 40, 70, 250, 85, 80};
    const bool stretch[] = {false, false, false, true, true, false};
    for (int c = 0; c < 6; ++c) {
        t->setColumnWidth(c, widths[c]);
        t->horizontalHeader()->setSectionResizeMode(c, stretch[c] ? QHeaderView::Stretch : QHeaderView::Fixed);
    }
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ready = true;
    ShowNucleus(true);
}

TIonisationCalculDlg::~TIonisationCalculDlg()
{
    delete form;
}

void TIonisationCalculDlg::ValidNucleus(bool mismatch)
{
    d_CN0_base_Dlg::ValidNucleus(mismatch);
    if (!ready) return;
    if (working->Z != lastZ) {
        lastZ = working->Z;
        // The charge rule of the charge cell, once more for the new element.
        const int q = IonChargeFromText(QString::number(working->q), working->Z);
        working->q = q;
        ready = false;
        form->edit_CN_Q->setText(QString::number(q));
        ready = true;
        ShowIonisationTable();
    }
    ShowSummary();
}

void TIonisationCalculDlg::ShowSummary()
{
    const int Z = working->Z;
    const int charges[3] = {0, working->q, Z};
    for (int c = 0; c < 3; ++c) {
        const IonMassColumn col = IonMassColumnOf(*working, charges[c]);
        labels[1 + c]->setText(col.shell);
        labels[4 + c]->setText(numberZero(col.bindingKeV, 'f', 3));
        labels[7 + c]->setText(numberZero(col.massU, 'f', 5));
        labels[10 + c]->setText(numberZero(col.massGeV, 'f', 6));
    }
    // Row Q selected without running the selection slot.
    QTableWidget *t = form->table_PHYSCALC_LISTVIEW;
    const bool wasReady = ready;
    ready = false;
    if (working->q < t->rowCount()) t->selectRow(working->q);
    else t->clearSelection();
    selectedRow = working->q;
    ready = wasReady;
}

void TIonisationCalculDlg::ShowIonisationTable()
{
    const int Z = working->Z;
    if (Z > IonisationEnergyTable::MaxZ) return;
    QString symbol = QString::fromLatin1(ElementSymbols + 2 * std::max(Z, 0), 2).trimmed();
    labels[0]->setText(QString("\"%1\"      ----      Z = %2      ----      %3")
                           .arg(symbol)
                           .arg(Z)
                           .arg(QString::fromLatin1(ElementNames[std::max(Z, 0)])));
    // Emptying the table drops a selected row: the selection slot then finds
    // nothing selected and the charge becomes Z, the bare nucleus.
    QTableWidget *t = form->table_PHYSCALC_LISTVIEW;
    t->setRowCount(0);
    if (Z < 1) return;
    t->setRowCount(Z);
    const Qt::Alignment align[6] = {Qt::AlignLeft | Qt::AlignVCenter,  Qt::AlignRight | Qt::AlignVCenter,
                                    Qt::AlignCenter,                   Qt::AlignLeft | Qt::AlignVCenter,
                                    Qt::AlignLeft | Qt::AlignVCenter,  Qt::AlignLeft | Qt::AlignVCenter};
    for (int i = 0; i < Z; ++i) {
        QString texts[6];
        texts[0] = QString("   %1").arg(Z);
        texts[1] = QString("%1+").arg(i);
        texts[2] = QString::fromLatin1(ElementSymbols + 2 * (Z - i), 2).trimmed();
        const IonisationEntry *entry = nullptr;
        if (IonizationEnergyTable && size_t(i) < IonizationEnergyTable->lists[Z].entries.size())
            entry = &IonizationEnergyTable->lists[Z].entries[size_t(i)];
        if (entry && entry->text) texts[3] = QString::fromStdString(*entry->text);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.4f", (entry ? entry->energy : 0) / 1000);
        TrimNumberText(buffer, '\0');
        texts[4] = QString::fromLatin1(buffer);
        std::snprintf(buffer, sizeof buffer, "%.3f", (entry ? entry->cumulative : 0) / 1000);
        texts[5] = QString::fromLatin1(buffer);
        for (int c = 0; c < 6; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setTextAlignment(align[c]);
            t->setItem(i, c, item);
        }
        // The outer shell of the stage's ground configuration (0: none known).
        t->item(i, 0)->setIcon(QIcon(QString(":/levels/shell%1.bmp").arg(entry ? entry->shellDigit : 0)));
    }
}

void TIonisationCalculDlg::CmSelection()
{
    if (!ready) return;
    int top = 1000;
    for (const QTableWidgetSelectionRange &r : form->table_PHYSCALC_LISTVIEW->selectedRanges())
        top = std::min(top, r.topRow());
    selectedRow = top;
    form->edit_CN_Q->setText(QString::number(top)); // the charge rule follows
}

void TIonisationCalculDlg::Q_textChanged(const QString &text)
{
    if (!ready) return;
    bool ok = false;
    const int typed = text.trimmed().toInt(&ok);
    const int q = IonChargeFromText(text, working->Z);
    working->q = q;
    if (!ok || q != typed) {
        ready = false;
        form->edit_CN_Q->setText(QString::number(q));
        ready = true;
    }
    ValidNucleus(false);
}

void TIonisationCalculDlg::CmOk()
{
    accept(); // frees the window (WA_DeleteOnClose)
}

void TIonisationCalculDlg::CmCancel()
{
    d_CN0_base_Dlg::CmCancel();
    reject(); // frees the window (WA_DeleteOnClose)
}

void TIonisationCalculDlg::CmHelp()
{
    OpenUrl(WebAddress("AtomicSpectraIonisationPage"));
}

void TIonisationCalculDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        CmCancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return; // the window stays open
    d_CN0_base_Dlg::keyPressEvent(event);
}
