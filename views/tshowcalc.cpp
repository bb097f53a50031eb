/*
 * Builds one HTML page about a single nucleus and gives its toolbar commands that open dialogs and
 * web pages for that nucleus. The constructor does the work: it finds and sorts the result rows,
 * falls back to a fragment of its own when there are none, appends the sections to one string and
 * hands that to the text view last. The commands read the page's own copy of the nucleus. Result
 * rows are kept as table indexes, so a command that uses one later checks it against the table's
 * present end.
 */
#include "views/tshowcalc.h"

#include "core/distributions/run_control.h"
#include "core/distributions/web_addresses.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/nuclide_pages.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "databases/d_isotop_branch.h"
#include "databases/tdb_dlg.h"
#include "databases/tdi_dlg.h"
#include "databases/tisotop_ex_dlg.h"
#include "optics/calculated_fragment.h"
#include "transmission/result_table.h"
#include "views/main_window_link.h"
#include "views/nucleus_data_section.h"
#include "views/transmission_statistics.h"
#include "views/tshowrate_dlg.h"

#include <QAction>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>

namespace {

// Display order of two rows of one nucleus: Z, N, the charge of every stage
// from the first, then the reaction code.
bool ShowsBefore(const Ccalc &a, const Ccalc &b)
{
    if (a.Z != b.Z) return a.Z > b.Z;
    if (a.N != b.N) return a.N > b.N;
    // Only stages that both rows have are compared, and a negative count is taken as 0. With 3 and
    // 5 stages the first 3 charges decide; when they agree, the reaction code does.
    const int stages = std::min(std::max(a.stageCount, 0), std::max(b.stageCount, 0));
    for (int i = 0; i < stages; ++i)
        if (a.stageCharges[i] != b.stageCharges[i]) return a.stageCharges[i] > b.stageCharges[i];
    // The comparison is strict: equal rows give false both ways, as std::stable_sort requires.
    return a.GetReaction() > b.GetReaction();
}

} // namespace

TShowCalc::TShowCalc(QWidget *parent, const Celement &shown, int mode)
    : TListWinString(parent, "statistics", nullptr, 2), pageMode(mode), nucleus(new Celement(shown))
{
    if (mode == 0) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // Multiplying comes first because 4 / 5 alone is 0 in integers. An available area of
            // 1920 by 1080 gives a window of 1536 by 990.
            resize(area.width() * 4 / 5, area.height() * 11 / 12);
        }
    }
    const QString name = QString::fromLatin1(nucleus->GetName(0));
    setWindowTitle((mode == 0 ? "Transmission statistics:  " : "Database information:  ") + name);
    // The right button closes the page, so the text view must not open its own menu on it.
    view->setContextMenuPolicy(Qt::NoContextMenu);

    AppendTitleLine();
    AddActions();
    // The signal and slot are matched as text at run time: renaming either still compiles, but the
    // connection is then lost.
    ConnectToMainWindow(this, SIGNAL(sendCmDiscovery()), SLOT(CmDiscovery()));
    // Must run before the loop below, since it fills orderedRows and sets noRows.
    FindRows();

    std::vector<Ccalc *> rows;
    for (int index : orderedRows) rows.push_back(ResultTable[index]);
    if (noRows) {
        // The fragment just computed when it is this nucleus, else a zeroed
        // row of the nucleus: the last fragment calculated may be any other
        // nucleus, whose block transmissions (and, with charge states on,
        // whose calculation) would be shown under this nucleus's name.
        if (WorkingRow && WorkingRow->IsSameNucleus(*nucleus))
            fragment.reset(new Ccalc(*WorkingRow));
        else
            fragment.reset(new Ccalc(nucleus->Z, nucleus->N));
        // With charge states on, the fallback fragment is given charges and calculated first; a
        // database page skips this.
        if (mode == 0 && OptionsRecord && OptionsRecord->ChargeStateMode != 0) {
            fragment->SetChargesFromZminusQ();
            fragment->CalculateAndStore(true);
        }
        rows.push_back(fragment.get());
    }
    if (mode == 0)
        page += "<br><hr style=\"text-align:left;margin-left:0;height:1px;border-width:1;color:red;"
                "background-color:green\">";
    AppendTransmissionStatistics(page, rows, noRows, mode);

    AppendDataBaseSection(page, *nucleus, OptionsRecord ? OptionsRecord->Reaction : 0);
    AppendUserCrossSections(page, *nucleus);
    // The list cannot be empty here: it holds the table rows or, failing these, the page's own
    // fragment.
    const Ccalc *first = rows.front();
    const double allReactions =
        first->valueCount > Ccalc::AllReactionsColumn ? first->values[Ccalc::AllReactionsColumn] : 0.0;
    // A count of 0 still gets the section, like the button in AddActions; a negative count leaves
    // out both.
    if (nucleus->IsomerCount() >= 0) AppendIsomerSection(page, *nucleus, allReactions);
    SetText(page);
}

// Defined here because the header only forward-declares Celement and Ccalc, and unique_ptr needs
// the complete types to delete them.
TShowCalc::~TShowCalc() = default;

void TShowCalc::AppendTitleLine()
{
    const int code = nucleus->DecayModeCode();
    const int Z = nucleus->Z;
    page += "<br><b> &nbsp;   <font color=\"red\"><font size=5>" + QString::fromLatin1(nucleus->GetName(10)) +
            "</font></font>";
    page += " &nbsp;&nbsp;&nbsp;&nbsp;&nbsp; <font color=#A31919>  <font size=4>";
    // A code outside the name table is shown as a blank instead of being read past the table's
    // end.
    page += QString::fromLatin1(code >= 0 && code < DecayModeCount ? DecayModeNames[code] : " ");
    page += QString(" &nbsp;(Z=%1, N=%2) &nbsp;&nbsp;&nbsp; ").arg(Z).arg(nucleus->N);
    page += QString::fromLatin1(Z >= 0 && Z <= 200 ? ElementNames[Z] : " ") + "</b></font></font>";
}

void TShowCalc::AddActions()
{
    auto add = [this](const QString &caption, void (TShowCalc::*slot)()) {
        // The page is the parent of the action, so Qt deletes the action with it.
        auto *action = new QAction(caption, this);
        connect(action, &QAction::triggered, this, slot);
        toolBar->addAction(action);
    };
    if (pageMode == 0) add(tr("Transmission\nanalysis"), &TShowCalc::CmAnalysis);
    add(tr("WAVO\ndatabase"), &TShowCalc::CmWAVOdatabase);
    add(tr("Decay\nanalysis"), &TShowCalc::CmDecayAnalysis);
    add(tr("Branching\nratio"), &TShowCalc::CmBranch);
    add(tr("Z-wallet\nNNDC"), &TShowCalc::CmNNDCv);
    add(tr("A, Z\nNNDC"), &TShowCalc::CmNNDC);
    add(tr("A, Z\nJAEA-14"), &TShowCalc::CmTokai);
    add(tr("TOrI\n(Se)"), &TShowCalc::CmTOI);
    const int Z = nucleus->Z;
    // The symbols lie in one string, two characters per element: Z=26 starts at offset 52.
    // Trimming removes the blank beside a one-letter symbol.
    const QString symbol =
        Z >= 0 && Z <= 200 ? QString::fromLatin1(ElementSymbols + 2 * Z, 2).trimmed() : QString();
    add(tr("Wiki:\n%1 (Z=%2)").arg(symbol).arg(Z), &TShowCalc::CmChemistry);
    if (nucleus->IsomerFileListIndex() >= 0) add(tr("Isomer\n(GANIL)"), &TShowCalc::CmIsomer);
    if (nucleus->IsomerCount() >= 0) add(tr("Isomer\n(WAVO)"), &TShowCalc::CmIsomerWAVO);
    if (nucleus->DiscoveryCode() > 0) add(tr("Discovery"), &TShowCalc::CmDiscovery);
}

QString TShowCalc::IsomerPictureAddress() const
{
    const int index = nucleus->IsomerFileListIndex();
    if (index < 0 || index >= int(IsomerFileList.size())) return QString();
    QString name = QString::fromLatin1(nucleus->GetName(0)).toLower();
    // The file name is the lower-case nucleus name up to its first blank; a name without a blank
    // is used whole.
    const int blank = name.indexOf(' ');
    if (blank >= 0) name.truncate(blank);
    return WebAddress("IsomerChartPictures") + "chart/" +
           QString("%1/%2").arg(int(IsomerFileList[size_t(index)].value)).arg(name) + ".gif";
}

QString TShowCalc::ElementPageAddress() const
{
    const int Z = nucleus->Z;
    return WebAddress("EncyclopaediaElementBase") +
           QString::fromLatin1(Z >= 0 && Z <= 200 ? ElementNames[Z] : " ");
}

void TShowCalc::CmTOI()
{
    nucleus->OpenToriNuclidePage();
}

void TShowCalc::CmTokai()
{
    nucleus->OpenJaeaNuclidePage();
}

void TShowCalc::CmNNDC()
{
    nucleus->OpenNndcChartPage();
}

void TShowCalc::CmNNDCv()
{
    nucleus->OpenNndcElementPage();
}

void TShowCalc::CmChemistry()
{
    OpenUrl(ElementPageAddress());
}

void TShowCalc::CmIsomer()
{
    const QString address = IsomerPictureAddress();
    // The address is empty when the nucleus is not in the isomer list, and then nothing is opened.
    if (!address.isEmpty()) OpenUrl(address);
}

void TShowCalc::CmIsomerWAVO()
{
    // The dialog receives no nucleus as an argument, so the program's current fragment is set to
    // this one before the dialog is built. That change outlasts the page.
    if (CurrentFragment) CurrentFragment->SetNucleus(*nucleus);
    (new TDIDlg(nullptr))->show();
}

void TShowCalc::CmWAVOdatabase()
{
    // Set before the dialog is built, as in CmIsomerWAVO, with the same lasting effect on the
    // current fragment.
    if (CurrentFragment) CurrentFragment->SetNucleus(*nucleus);
    (new TDBDlg(nullptr))->show();
}

void TShowCalc::CmDecayAnalysis()
{
    (new TIsotopExDlg(nullptr, *nucleus))->show();
}

void TShowCalc::CmBranch()
{
    (new d_IsotopBranch(nullptr, *nucleus))->show();
}

void TShowCalc::CmAnalysis()
{
    // The index dates from the building of the page, so it is compared with the table's last valid
    // index. If it lies beyond, the page's own fragment is tried, which is null for a page that
    // had rows, and the command does nothing.
    Ccalc *row = !orderedRows.empty() && orderedRows.front() <= ResultTableLast
                     ? ResultTable[orderedRows.front()]
                     : fragment.get();
    if (!row) return;
    auto *dialog = new TShowRateDlg(nullptr, row);
    // The dialog has no parent to delete it, so it deletes itself on closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void TShowCalc::CmDiscovery()
{
    // Set before the signal, so that the receiver finds this nucleus as the current one.
    if (CurrentFragment) CurrentFragment->SetNucleus(*nucleus);
    emit sendCmDiscovery();
}

void TShowCalc::FindRows()
{
    // Every row of the nucleus; the arrays are as long as the rows found, so
    // all mechanisms and charge-state combinations are shown.
    if (const std::vector<int> *rows = RowsOf(*nucleus)) foundRows = *rows;
    noRows = foundRows.empty();
    orderedRows = foundRows;
    // The sort is stable, so rows that compare equal keep their table order.
    std::stable_sort(orderedRows.begin(), orderedRows.end(),
                     [](int a, int b) { return ShowsBefore(*ResultTable[a], *ResultTable[b]); });
}

void TShowCalc::mousePressEvent(QMouseEvent *event)
{
    // The held buttons are tested as well as the one just pressed, so a left press while the right
    // button is down also closes the page.
    if ((event->buttons() | event->button()) & Qt::RightButton) {
        close();
        return;
    }
    TListWinString::mousePressEvent(event);
}
