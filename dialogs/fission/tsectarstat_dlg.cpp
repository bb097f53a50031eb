/*
 * Shows how many parents and products the production materials after the target have, their sums
 * and the links between them. The lists are globals indexed by the block number k, which the combo
 * sets. A new block runs UpdateTotals, which goes on to UpdatePartial for the chosen nucleus; a
 * new nucleus or a switch between parent and daughter needs UpdatePartial alone. The link tables
 * are written to files and shown in windows that outlive the dialog, and the matrix of a single
 * product is computed on request and plotted.
 */
#include "dialogs/fission/tsectarstat_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/production_link_tables.h"
#include "reactions/production_records.h"
#include "reactions/secondary_reaction_settings.h"
#include "transmission/summaries.h"
#include "widgets/list_windows.h"
#include "widgets/tmygauge.h"

#include "ui_tsectarstat_dlg.h"

#include <QByteArray>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

// Shows the file in a text window of its own that lives on after the dialog.
void ShowFile(const QString &path)
{
    auto *window = new TListWinFile(nullptr, path);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

// Both tables with charge columns, for one daughter and for all links, take their count from here
// and so agree. Without an option record the count is 0.
int ChargeColumns()
{
    return OptionsRecord ? LinkChargeColumns(OptionsRecord->ChargeStateMode, OptionsRecord->StageCount) : 0;
}

} // namespace

// Walks the enabled blocks behind the stripper, stops at the first one with a Faraday cup before
// it, and keeps the reaction materials. The position of an entry is the index k into ParentLists
// and ProductLists, so the entry shown as "#1" stands for k = 0. Without a stripper the list is
// empty.
QStringList ProductionBlockEntries()
{
    QStringList entries;
    if (!StripperBlock) return entries;
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b && !BLOCK::HasFaradayCupBefore(b);
         b = BLOCK::NextEnabled(b)) {
        if (!BLOCK::IsReactionMaterial(b)) continue;
        // Only the first three production blocks have lists.
        if (entries.size() == ProductionBlockCount) break;
        entries << TSecTarStatDlg::tr("#%1: %2").arg(entries.size() + 1).arg(QString::fromLatin1(b->name));
    }
    return entries;
}

// Returns null and opens no window if the product has no matrix or the matrix gives no cells. The
// matrix must therefore be computed beforehand, as CmEXmatrix does. The graph has no parent and
// stays open after the call.
TGraph *PlotProductMatrix(const D2calc &product, const QString &blockText)
{
    MatrixPlotCells cells;
    if (!product.matrix || !MatrixPlotCellsOf(*product.matrix, cells)) return nullptr;
    auto *graph = new TGraph(nullptr, 25, 1);
    graph->show();
    graph->SetTitle("E & X matrix after Fragment Production Material");
    graph->HideProgress();
    graph->CreatePlots(1, false);
    TMyPlot *plot = graph->plots[0];
    plot->SetValueUnit("pps");
    graph->SetupPlot(0, 0, 1000, 900, 0, 2, cells.xMin, cells.xMax, cells.yMin, cells.yMax, false, true, false);
    plot->SetCells(cells.Size(), cells.x.data(), cells.halfX.data(), cells.y.data(), cells.halfY.data(),
                   cells.value.data(), 1, 25, nullptr, nullptr);
    plot->SetAxisTitles("Spatial [mm]", "Energy [MeV/u]");
    plot->SetXMarker(0.001, 0);
    plot->SetYMarker(0.001, 0);
    const QByteArray name = product.GetName(10);
    graph->SetInfoLineText(QString::asprintf("Fragment: %s;  &nbsp;  Intensity: %.3g;  &nbsp;    Number of parents: "
                                             "%d;  &nbsp;    Secondary target %s",
                                             name.constData(), product.yield, int(product.entries.size()),
                                             blockText.toLatin1().constData()),
                           0);
    graph->SetInfoLine(FormatSettingsSummaryHtml(0, true), 1);
    graph->SetInfoLine(FormatSettingsSummaryHtml(1, true), 2);
    plot->ToggleScaledBoxes();
    graph->ShowGraph(0);
    return graph;
}

// nucleus is a copy owned by the dialog, so choosing another one here leaves the setting fragment
// as it is. Without a setting fragment it is built from a default Creglage.
TSecTarStatDlg::TSecTarStatDlg(QWidget *parent)
    : QDialog(parent), form(new Ui::TSecTarStatDlg),
      nucleus(SettingFragment ? new Ccalc(*SettingFragment) : new Ccalc(Creglage()))
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    connect(form->pbCancel, &QPushButton::clicked, this, &TSecTarStatDlg::CmCancel);
    connect(form->cmb_STS_COMBO, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TSecTarStatDlg::CmCBN);
    connect(form->rB_STS_RB_PARENT, &QRadioButton::clicked, this, &TSecTarStatDlg::CmRB);
    connect(form->rB_STS_RB_DAUGHTER, &QRadioButton::clicked, this, &TSecTarStatDlg::CmRB);
    connect(form->pB_STS_GENERATE, &QPushButton::clicked, this, &TSecTarStatDlg::CmGenerate);
    connect(form->pB_STS_CHOOSE, &QPushButton::clicked, this, &TSecTarStatDlg::CmChoose);
    connect(form->pB_STS_SHOW, &QPushButton::clicked, this, &TSecTarStatDlg::CmShow);
    connect(form->pB_STAT_EX_MATRIX, &QPushButton::clicked, this, &TSecTarStatDlg::CmEXmatrix);

    // Filling the combo raises its change signal, which CmCBN ignores until ready is set; the
    // totals are then computed once, by the call at the end. With an empty combo k stays 0.
    form->cmb_STS_COMBO->addItems(ProductionBlockEntries());
    k = 0;
    form->cmb_STS_COMBO->setCurrentIndex(0);
    form->cmb_STS_COMBO->setEnabled(form->cmb_STS_COMBO->count() >= 2);
    form->rB_STS_RB_PARENT->setChecked(true);
    form->rB_STS_RB_DAUGHTER->setChecked(false);
    ready = true;
    UpdateTotals();
}

TSecTarStatDlg::~TSecTarStatDlg()
{
    delete nucleus;
    delete form;
}

// Fills the labels one after another and lets events run in between, so that the gauge can be
// cancelled. After a stop the steps that test interrupted are left out, and the link label reads
// "break!".
void TSecTarStatDlg::UpdateTotals()
{
    if (!ready) return;
    ParentList &parents = ParentLists[k];
    ProductList &products = ProductLists[k];
    TMyGauge gauge(nullptr, "Statistics", "Initialization", 0, 100);
    gauge.Start();
    bool interrupted = false;
    auto check = [&] {
        // A cancel is passed on through the global StopFlag, and a stop raised elsewhere ends the
        // work here just the same.
        if (gauge.IsCancelled()) StopFlag = 1;
        if (StopFlag) {
            interrupted = true;
            linksText = "break!";
        }
    };
    auto step = [&](int value) {
        gauge.SetValue(value);
        QCoreApplication::processEvents();
    };
    auto total = [](double x) { return numberZero(x, 'e', 2, 0); };

    form->label_STS_NP->setText(QString::number(parents.Size()));
    form->pB_STS_GENERATE->setEnabled(parents.Size() > 0);
    step(5);
    form->label_STS_IP->setText(total(SumProductCS(parents, true)));
    step(10);
    check();
    if (!interrupted) form->label_STS_IPP->setText(total(SumProductCS(parents, false)));
    step(15);
    check();
    if (!interrupted) form->label_STS_ND->setText(QString::number(products.Size()));
    step(20);
    check();
    form->label_STS_ID->setText(total(SumProductYields(products)));
    step(30);
    check();
    // Cleared before the test, because CmGenerate uses it as the end of its gauge: an interrupted
    // count must not leave the number of the former block there.
    linksTotal = 0;
    if (!interrupted) {
        linksTotal = CountProductParents(products);
        linksText = QString::number(linksTotal);
    }
    form->label_STS_NL->setText(linksText);
    step(50);
    if (!interrupted) UpdatePartial();
    gauge.Stop(true);
}

// In mode 0 the nucleus is taken as a parent and its entries are counted over the whole product
// list. In mode 1 it is a daughter, and its parents are the entries of its own product. The result
// decides which buttons are enabled.
void TSecTarStatDlg::UpdatePartial()
{
    if (!ready) return;
    const ProductList &products = ProductLists[k];
    form->label_STS_STAT_NUCLEUS->setText(QString::fromLatin1(nucleus->GetName(10)));
    form->label_STS_LINE_NUMBER->setText(mode == 0 ? tr("Number of daughters:") : tr("Number of parents:"));
    if (mode == 0) {
        partialCount = CountParentEntries(products, *nucleus, false);
    } else {
        // A nucleus that is not among the products gives null and so a count of 0, which greys
        // both buttons.
        const D2calc *d = FindProductOf(products, *nucleus);
        partialCount = d ? int(d->entries.size()) : 0;
    }
    form->label_STS_PARTIAL_N->setText(QString::number(partialCount));
    form->pB_STS_SHOW->setEnabled(partialCount > 0);
    // The matrix belongs to a product, hence mode 1, and it is offered only with method 2 of the
    // production settings.
    form->pB_STAT_EX_MATRIX->setEnabled(partialCount > 0 && ProductionMaterialSettings.method == 2 && mode == 1);
}

void TSecTarStatDlg::CmCancel()
{
    reject();
}

void TSecTarStatDlg::CmCBN()
{
    if (!ready) return;
    const int index = form->cmb_STS_COMBO->currentIndex();
    // The other methods use k as an index without a test, so its range is kept here. A combo
    // without a choice reports -1.
    if (index < 0 || index >= ProductionBlockCount) return;
    k = index;
    UpdateTotals();
}

void TSecTarStatDlg::CmRB()
{
    if (!ready) return;
    mode = form->rB_STS_RB_DAUGHTER->isChecked() ? 1 : 0;
    UpdatePartial();
}

// An earlier table of the same name is emptied on opening. A failure is reported here, so the
// callers only have to return.
bool TSecTarStatDlg::OpenForWriting(QFile &file)
{
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return true;
    QMessageBox::critical(nullptr, tr("Can't open file!"), FileNameOfPath(file.fileName(), 0), QMessageBox::Ok);
    return false;
}

namespace {

// Flushes and closes the file; a write that failed (a full disk) is named
// in a message and the partial file is not shown.
bool Finish(QTextStream &out, QFile &file)
{
    // The stream holds text in its buffer, so a full disk may show only after the flush. The state
    // is read before close(), which returns nothing that would tell of a failed write.
    out.flush();
    const bool written = out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
    file.close();
    if (!written)
        QMessageBox::critical(nullptr, TSecTarStatDlg::tr("Can't write file!"), FileNameOfPath(file.fileName(), 0),
                              QMessageBox::Ok);
    return written;
}

} // namespace

// Lists the links that UpdatePartial counted, in the direction given by mode. The button is
// enabled only for a count above zero.
void TSecTarStatDlg::CmShow()
{
    QFile file(NucleusLinksFileName(WorkDir, mode == 1, *nucleus, k));
    if (!OpenForWriting(file)) return;
    QTextStream out(&file);
    if (mode == 0) {
        const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
        WriteParentLinks(out, ProductLists[k], *nucleus, mechanism);
    } else {
        WriteDaughterLinks(out, ProductLists[k], *nucleus, ChargeColumns());
    }
    if (Finish(out, file)) ShowFile(file.fileName());
}

void TSecTarStatDlg::CmGenerate()
{
    QFile file(AllLinksFileName(WorkDir, k));
    if (!OpenForWriting(file)) return;
    QTextStream out(&file);
    // The link count of the last UpdateTotals is taken as the number of rows to come, which sets
    // the full length of the gauge.
    TMyGauge gauge(nullptr, "Statistics", "Generation link table", 0, linksTotal);
    gauge.Start();
    WriteAllLinks(out, ProductLists[k], ChargeColumns(), [&](int rows) {
        gauge.SetValue(rows);
        gauge.CheckCancel(); // the table is always written in full
    });
    // Finish closes the file before the viewer opens it, so the viewer finds the table complete.
    const bool written = Finish(out, file);
    gauge.Stop(true);
    if (written) ShowFile(file.fileName());
}

// The chooser gets the dialog's own nucleus by pointer. The totals belong to the block and do not
// depend on it, so only the partial count is renewed on acceptance.
void TSecTarStatDlg::CmChoose()
{
    int chooserMode = 10;
    auto chooser = std::make_unique<d_CN0_Dlg>(nullptr, nucleus, &chooserMode, "Choose nucleus");
    if (chooser->exec() == 1) UpdatePartial();
}

void TSecTarStatDlg::CmEXmatrix()
{
    // The pointer is not const because the next call computes on the product in the global list
    // itself. A nucleus without a product, or a result that is not above zero, NaN included, opens
    // no plot.
    D2calc *d = FindProductOf(ProductLists[k], *nucleus);
    if (!d || !(d->CalculateAfterMaterial(true) > 0)) return;
    PlotProductMatrix(*d, form->cmb_STS_COMBO->currentText());
}
