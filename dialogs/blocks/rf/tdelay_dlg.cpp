/*
 * Edits the three records of a delay block in place and can roll them back. The constructor copies
 * the records, wires the widgets and fills the cells; only then does it set `ready`, from which
 * point the check box and mass slots write straight into the block. Value cells wait for CmOk,
 * which checks them and compares their texts with those first shown. CmFile hands one rate term to
 * a second dialog, and CmPlot draws that term's table in a window of its own. Keys and the close
 * button are led through CmOk and CmCancel, so that each way out stores or restores in the same
 * manner.
 */
#include "dialogs/blocks/rf/tdelay_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "dialogs/blocks/rf/tdelay_file_dlg.h"
#include "dialogs/blocks/tblock_option_dlg.h"
#include "core/value_checks.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "views/main_window_link.h"
#include "widgets/dialog_keys.h"
#include "widgets/platform.h"

#include "ui_tdelay_dlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleValidator>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalMapper>

#include <algorithm>
#include <cmath>

namespace {

// The number in a value cell, or false when it holds none in [0, top].
bool ReadValue(const QLineEdit *cell, double top, double &value)
{
    // `value` is written only on success, so after false the caller's variable is as it was. The
    // finite test is needed because a NaN compares false with both limits and would otherwise pass
    // as a number in range.
    bool ok = false;
    const double v = QLocale::c().toDouble(cell->text().trimmed(), &ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > top) return false;
    value = v;
    return true;
}

} // namespace

// The cast gives null for a block of another kind. The dialog then stays an empty shell: its title
// still comes from `b`, but `ready` is never set and the slots that would touch the block return
// early.
TDelayDlg::TDelayDlg(QWidget *parent, BLOCK *b)
    : QDialog(parent), block(dynamic_cast<BLOCK_Delay *>(b)), ui(new Ui::TDelayDlg)
{
    InitAppResources();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setWindowTitle(QString::fromLocal8Bit(b && b->name ? b->name : ""));

    // Cell k and label k of a record belong together: CheckRecord enables them as a pair and
    // ReadMasses copies the text from one to the other, so both lists must keep the same order.
    time = {ui->cB_DELAY_TIME_USE,
            {ui->edit_DELAY_TIME_A1, ui->edit_DELAY_TIME_A2},
            {ui->label_DELAY_TIME_S1, ui->label_DELAY_TIME_S2}};
    eff = {ui->cB_DELAY_EFF_USE,
           {ui->edit_DELAY_EFF_A1, ui->edit_DELAY_EFF_A2},
           {ui->label_DELAY_EFF_S1, ui->label_DELAY_EFF_S2}};
    rate = {ui->cB_DELAY_RATE_USE,
            {ui->edit_DELAY_RATE_A1, ui->edit_DELAY_RATE_A2},
            {ui->label_DELAY_RATE_S1, ui->label_DELAY_RATE_S2}};
    // The form numbers these widgets from 1 and the arrays from 0: edit_DELAY_TIME_V1 becomes
    // timeValues[0], the light class. A widget renamed in the form must be renamed here too, since
    // findChild gives null for an unknown name and the pointers are used below without a test.
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        timeValues[i] = findChild<QLineEdit *>("edit_DELAY_TIME_V" + n);
        effValues[i] = findChild<QLineEdit *>("edit_DELAY_EFF_V" + n);
        fileButtons[i] = findChild<QPushButton *>("pB_DELAY_RATE_F" + n);
        plotButtons[i] = findChild<QPushButton *>("pB_DELAY_RATE_P" + n);
    }

    // These four are connected before the test for a block, so that a dialog without one can still
    // be closed.
    connect(ui->pbOk, &QPushButton::clicked, this, &TDelayDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TDelayDlg::CmCancel);
    connect(ui->pbHelp, &QPushButton::clicked, this, &TDelayDlg::CmHelp);
    connect(ui->pB_BLOCK_GENERAL_SETTINGS, &QPushButton::clicked, this, &TDelayDlg::CmGeneral);
    if (!block) return;

    // The copies must be taken before any slot can write into the block. They hold whole records,
    // so Cancel brings back use flags, masses and files together.
    savedTime = block->TimeRecord;
    savedRate = block->RateRecord;
    savedEff = block->EfficiencyRecord;

    for (int i = 0; i < 3; ++i) {
        // The validators use the C locale, as ReadValue does, so that a decimal point typed in the
        // cell is read the same way on a system that writes a comma. Scientific notation lets a
        // very short or very long time be typed with an exponent. Each validator is a child of its
        // cell and is deleted with it.
        auto *tv = new QDoubleValidator(0, 1e15, 4, timeValues[i]);
        tv->setNotation(QDoubleValidator::ScientificNotation);
        tv->setLocale(QLocale::c());
        timeValues[i]->setValidator(tv);
        auto *ev = new QDoubleValidator(0, 100, 4, effValues[i]);
        ev->setLocale(QLocale::c());
        effValues[i]->setValidator(ev);
    }
    fileMapper = new QSignalMapper(this);
    plotMapper = new QSignalMapper(this);
    for (int i = 0; i < 3; ++i) {
        connect(fileButtons[i], &QPushButton::clicked, fileMapper, QOverload<>::of(&QSignalMapper::map));
        fileMapper->setMapping(fileButtons[i], i);
        connect(plotButtons[i], &QPushButton::clicked, plotMapper, QOverload<>::of(&QSignalMapper::map));
        plotMapper->setMapping(plotButtons[i], i);
    }
    connect(fileMapper, &QSignalMapper::mappedInt, this, &TDelayDlg::CmFile);
    connect(plotMapper, &QSignalMapper::mappedInt, this, &TDelayDlg::CmPlot);
    // `clicked` comes from the user only: the setChecked calls below do not send it, which is why
    // the check slots are called by hand at the end.
    connect(time.use, &QCheckBox::clicked, this, &TDelayDlg::CmCheckTime);
    connect(eff.use, &QCheckBox::clicked, this, &TDelayDlg::CmCheckEff);
    connect(rate.use, &QCheckBox::clicked, this, &TDelayDlg::CmCheckRate);
    // `textChanged`, unlike `clicked`, is also sent by setText, so filling the cells below already
    // reaches these slots and `ready` has to hold them back.
    for (int k = 0; k < 2; ++k) {
        connect(time.mass[k], &QLineEdit::textChanged, this, &TDelayDlg::ValidTime);
        connect(eff.mass[k], &QLineEdit::textChanged, this, &TDelayDlg::ValidEff);
        connect(rate.mass[k], &QLineEdit::textChanged, this, &TDelayDlg::ValidRate);
    }
    // Queued, so the main window acts on these signals only when control is back in the event
    // loop, after CmOk has finished.
    ConnectToMainWindow(this, SIGNAL(sendCmRefresh()), SLOT(CmRefresh()), Qt::QueuedConnection);
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()), Qt::QueuedConnection);

    const std::pair<RecordControls *, EffStruct *> records[3] = {
        {&time, &block->TimeRecord}, {&eff, &block->EfficiencyRecord}, {&rate, &block->RateRecord}};
    for (const auto &r : records) {
        r.first->use->setChecked(r.second->Use != 0);
        // With `ready` already true, setting mass[0] would run ReadMasses while mass[1] still held
        // the form's own text. That text would overwrite Terms[1].A before this loop had read it.
        for (int k = 0; k < 2; ++k) r.first->mass[k]->setText(QString::number(r.second->Terms[k].A));
    }
    for (int i = 0; i < 3; ++i) {
        // The shown text is kept because it is rounded: a stored 0.123456 appears as 0.123, and
        // only the comparison of texts in CmOk tells such a cell from one where 0.123 was typed.
        shownTimes[i] = numberZero(block->TimeRecord.Terms[i].v, 'g', 3);
        shownEffs[i] = numberZero(block->EfficiencyRecord.Terms[i].v, 'g', 3);
        timeValues[i]->setText(shownTimes[i]);
        effValues[i]->setText(shownEffs[i]);
    }

    ready = true;
    CmCheckTime();
    CmCheckEff();
    CmCheckRate();
    ValidTime();
    ValidEff();
    ValidRate();
}

// Only the form object is freed here; the widgets it points to are children of the dialog and go
// with it.
TDelayDlg::~TDelayDlg()
{
    delete ui;
}

// Stores the use flag and lets the widgets follow it. `values` is null for the rate record, which
// has files instead of value cells. Switching a record off clears nothing: masses and values stay,
// and CmOk still reads the hidden value cells.
void TDelayDlg::CheckRecord(EffStruct &record, const RecordControls &c, QLineEdit *const values[3])
{
    const bool on = c.use->isChecked();
    record.Use = on ? 1 : 0;
    for (int k = 0; k < 2; ++k) {
        c.mass[k]->setEnabled(on);
        c.repeat[k]->setEnabled(on);
    }
    if (values)
        for (int i = 0; i < 3; ++i) values[i]->setVisible(on);
}

// A change of either mass reads both again. The labels repeat the text and not the number, so an
// emptied cell leaves an empty label while the block holds 0.
void TDelayDlg::ReadMasses(EffStruct &record, const RecordControls &c)
{
    for (int k = 0; k < 2; ++k) {
        // The mask keeps the cell to three digits: an empty cell is mass 0.
        record.Terms[k].A = c.mass[k]->text().trimmed().toInt();
        c.repeat[k]->setText(c.mass[k]->text());
    }
}

void TDelayDlg::CmCheckTime()
{
    if (ready) CheckRecord(block->TimeRecord, time, timeValues);
}

void TDelayDlg::CmCheckEff()
{
    if (ready) CheckRecord(block->EfficiencyRecord, eff, effValues);
}

// Besides the check box, CmFile calls this after a new file was accepted, to renew the captions
// and the Plot buttons. Plot is enabled by the file name alone; whether its table can be drawn is
// tested in CmPlot.
void TDelayDlg::CmCheckRate()
{
    if (!ready) return;
    CheckRecord(block->RateRecord, rate, nullptr);
    const bool on = rate.use->isChecked();
    for (int i = 0; i < 3; ++i) {
        const QString &name = block->RateRecord.Terms[i].File.FileName;
        fileButtons[i]->setVisible(on);
        plotButtons[i]->setVisible(on);
        plotButtons[i]->setEnabled(!name.isEmpty());
        fileButtons[i]->setText(name.isEmpty() ? QString("---") : FileNameOfPath(name, 1));
    }
}

void TDelayDlg::ValidTime()
{
    if (ready) ReadMasses(block->TimeRecord, time);
}

void TDelayDlg::ValidEff()
{
    if (ready) ReadMasses(block->EfficiencyRecord, eff);
}

void TDelayDlg::ValidRate()
{
    if (ready) ReadMasses(block->RateRecord, rate);
}

// Checks all the values, stores the edited ones, closes, then signals. Without a delay block there
// is nothing to store, so it closes without a signal.
void TDelayDlg::CmOk()
{
    if (!block) {
        accept();
        return;
    }
    // Every value is read before any is stored: one bad cell keeps them all.
    static const char *classes[3] = {"light", "medium", "heavy"};
    // effs[i] stays unset when its cell was not edited. The storing loop must therefore use the
    // same text comparison as the check, or it would read a number that was never filled in.
    double times[3], effs[3];
    for (int i = 0; i < 3; ++i) {
        // Up to what a project keeps, beyond the cell's validator: a time a
        // project brought is shown and must not stop OK.
        if (!ReadValue(timeValues[i], Ranges::NonNegative.high, times[i])) {
            QMessageBox::warning(this, "Delay block",
                                 QString("Time of the %1 class: not a number from 0 to 1e30 s").arg(classes[i]));
            return;
        }
        // An efficiency cell left as shown is not checked: a project keeps
        // efficiencies above 100 %, and such a block could otherwise not be
        // closed with OK at all (the value stays, see below).
        if (effValues[i]->text() != shownEffs[i] && !ReadValue(effValues[i], 100, effs[i])) {
            QMessageBox::warning(this, "Delay block",
                                 QString("Efficiency of the %1 class: not a number from 0 to 100 %").arg(classes[i]));
            return;
        }
    }
    // A cell left as it was shown keeps the block's value: the cells show
    // three significant digits, and taking them back would round a time or
    // efficiency nobody touched.
    for (int i = 0; i < 3; ++i) {
        // Texts are compared, not numbers. If the block holds 0.1002 and the cell shows 0.1,
        // retyping it as 0.10 counts as an edit and stores 0.1.
        if (timeValues[i]->text() != shownTimes[i]) block->TimeRecord.Terms[i].v = times[i];
        if (effValues[i]->text() != shownEffs[i]) block->EfficiencyRecord.Terms[i].v = effs[i];
    }
    accept();
    // Sent after the new values are in the block, so that whoever handles them finds the finished
    // state.
    emit sendCmRefresh();
    emit sendClearCalculation();
}

// Files accepted through CmFile are part of the rate record and go back too. What CmGeneral
// changed outside the three records is not undone here.
void TDelayDlg::CmCancel()
{
    if (block) {
        block->TimeRecord = savedTime;
        block->RateRecord = savedRate;
        block->EfficiencyRecord = savedEff;
    }
    reject();
}

void TDelayDlg::CmHelp()
{
    OpenWebSitePage("8_3/DelayBlock_v8_3_147.pdf");
}

void TDelayDlg::CmGeneral()
{
    if (!block) return;
    TBlockOptionDlg dialog(nullptr, block);
    if (dialog.exec() == QDialog::Accepted) setWindowTitle(QString::fromLocal8Bit(block->name));
}

// The file dialog gets a pointer to the term inside the block, so an accepted file is in the block
// at once. After a cancel the term is unchanged and the buttons need no renewal.
void TDelayDlg::CmFile(int index)
{
    if (!block || index < 0 || index > 2) return;
    TDelayFileDlg dialog(nullptr, &block->RateRecord.Terms[index]);
    if (dialog.exec() == QDialog::Accepted) CmCheckRate();
}

void TDelayDlg::CmPlot(int index)
{
    // Cleared before any early return, so that LastPlot does not give the window of an earlier
    // call when this one draws nothing.
    lastPlot = nullptr;
    if (!block || index < 0 || index > 2) return;
    const EfficiencyFile &file = block->RateRecord.Terms[index].File;
    const distribution2 *table = file.Table.get();
    // `n` is the index of the last point, not their number: n = 0 is a single point, too few for a
    // curve.
    if (!table || table->n < 1) {
        // A name whose table could not be read (a project naming a missing
        // or damaged file) leaves nothing to draw.
        QMessageBox::warning(this, "Efficiency from rate",
                             QString("The efficiency file \"%1\" could not be read: nothing to plot.")
                                 .arg(FileNameOfPath(file.FileName, 1)));
        return;
    }
    // The plot window has no parent, so closing or deleting this dialog leaves it open.
    auto *graph = new TGraph(nullptr, 1, 1);
    lastPlot = graph;
    graph->show();
    graph->SetTitle("Efficiency from rate");
    graph->ShowProgress();
    graph->HideProgress();
    graph->CreatePlots(1, false);

    const int points = table->n + 1;
    // The limits are searched over all the points, which makes no demand on their order. A margin
    // of 5 % is added on each side: x from 2 to 6 gives dx = 0.2 and an axis from 1.8 to 6.2.
    const double xLo = *std::min_element(table->x, table->x + points);
    const double xHi = *std::max_element(table->x, table->x + points);
    const double yLo = *std::min_element(table->values, table->values + points);
    const double yHi = *std::max_element(table->values, table->values + points);
    const double dx = 0.05 * (xHi - xLo), dy = 0.05 * (yHi - yLo);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 1, xLo - dx, xHi + dx, yLo - dy, yHi + dy, false, true, false);
    if (!graph->plots.empty()) {
        TMyPlot *plot = graph->plots[0];
        plot->SetXYCurve(table, "Efficiency from rate", 0, true, 0, false);
        // The log flags change only the titles; the table is passed on as it stands in both cases.
        plot->SetAxisTitles(file.LogX ? "log10 (Yield)" : "Yield (pps)",
                            file.LogY ? "log10 (Efficiency)" : "Efficiency");
    }
    const QByteArray name = file.FileName.toUtf8();
    graph->SetInfoLine(name.constData(), 1);
    graph->ShowGraph(0);
}

// Esc must go through CmCancel: QDialog's own handling would call reject() and leave the live
// edits in the block.
void TDelayDlg::keyPressEvent(QKeyEvent *event)
{
    if (!RouteDialogKey(event, [this] { CmOk(); }, [this] { CmCancel(); })) QDialog::keyPressEvent(event);
}

void TDelayDlg::closeEvent(QCloseEvent *event)
{
    // The close button is Cancel: live edits go back and nothing is sent.
    event->ignore();
    // CmCancel ends in reject(), which hides the window itself, so the ignored event does not keep
    // it open.
    CmCancel();
}
