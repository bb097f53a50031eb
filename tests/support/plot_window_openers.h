// The plot windows of the program opened as a user opens them from the
// started main window: its menu commands (every modal question or chooser
// taken by its first entry or OK), a block's plot button, the momentum
// distributions of the convolution settings, the kinematics calculator's
// two plots and a Monte-Carlo run stopped by its button. The rate-based ones
// need CalculateNeighbours first. Shared by the window tests and the
// picture program.
#pragma once

#include "app/mainwindow.h"
#include "core/state/globals.h"
#include "dialogs/mechanisms/tconvolution_dlg.h"
#include "montecarlo/tcn_mc_dlg.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "tests/support/graph_windows.h"
#include "tools/kinematics/tmonitor_dlg.h"
#include "widgets/block_plot_kind.h"
#include "widgets/tmygauge.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace plot_windows {

// Runs the action while every modal dialog or menu that opens is taken as
// it comes: a menu by its active or first entry, a dialog by its OK button
// (or accepted). A progress gauge is left to its run: a user cannot accept
// it, and its run's owner deletes it.
inline void AnsweringModals(const std::function<void()> &action)
{
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] {
        QWidget *w = QApplication::activePopupWidget();
        if (!w) w = QApplication::activeModalWidget();
        if (auto *menu = qobject_cast<QMenu *>(w)) {
            if (!menu->activeAction() && !menu->actions().isEmpty()) menu->setActiveAction(menu->actions().first());
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        auto *dialog = qobject_cast<QDialog *>(w);
        if (!dialog || qobject_cast<TMyGauge *>(dialog)) return;
        for (const char *name : {"pbOk", "pB_OK", "pbOK", "okButton", "pB_Ok"})
            if (auto *ok = dialog->findChild<QPushButton *>(name)) {
                ok->click();
                return;
            }
        dialog->accept();
    });
    timer.start(5);
    action();
}

// The setting fragment and its neighbours calculated, as clicks on their
// cells calculate them.
inline void CalculateNeighbours(MainWindow &window)
{
    const Creglage setting = *SettingFragment;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dn = -2; dn <= 2; ++dn) {
            *CurrentFragment = Creglage(setting.Z + dz, setting.N + dn, -1);
            window.tableCallTransmissionNoshow();
        }
    *CurrentFragment = setting;
}

struct Opener
{
    const char *name;
    const char *picture; // the picture's file name, or null
    std::function<void(MainWindow &)> open;
};

inline std::function<void(MainWindow &)> Menu(const char *action)
{
    return [action](MainWindow &window) {
        if (auto *a = window.findChild<QAction *>(action)) AnsweringModals([a] { a->trigger(); });
    };
}

// The 21 windows. Each opener leaves its window open (and any dialog it
// came from closed or to be closed with the windows).
inline std::vector<Opener> Openers()
{
    return {
        {"block selection", "block_selection",
         [](MainWindow &window) {
             // The distributions after the last dipole (its plot button).
             int position = -1, i = 0;
             for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabledNonFit(b), ++i)
                 if (b->kind == BLOCK::Dipole) position = i;
             DistributionPlotKind = 0;
             window.CmPlotAll(position);
         }},
        {"Brho selection", nullptr, Menu("actionBrho_selection_plot")},
        {"transmission characteristics", nullptr, Menu("actionTransmission_characteristics")},
        {"charge distributions", nullptr, Menu("actionCharge_distributions")},
        {"average charge", nullptr, Menu("actionAverage_Ionic_charge_distributions")},
        {"cross sections", "cross_sections", Menu("actionCross_Section_distributions")},
        {"Qgg systematics", nullptr, Menu("actionQ_gg_distributions")},
        {"Qgg against cross sections", nullptr, Menu("actionQ_gg_vs_CS")},
        {"velocity after reaction", nullptr, Menu("actionVelocity_after_reaction")},
        {"dE-ToF", "de_tof", Menu("actionPlot_dE_TOF")},
        {"X-Y", nullptr, Menu("actionPlot_X_Y")},
        {"TKE-ToF", nullptr, Menu("actionPlot_TKE_TOF")},
        {"half-life chart", nullptr, Menu("actionT_1_2")},
        {"S1n chart", nullptr, Menu("actionS_1n")},
        {"S2n chart", nullptr, Menu("actionS_2n")},
        {"mass excess chart", nullptr, Menu("actionMass_Excess")},
        {"momentum distributions", "momentum",
         [](MainWindow &) {
             // The dialogs go with the next deferred deletions, after the
             // window was looked at.
             auto *convolution = new TConvolutionDlg(nullptr);
             convolution->show();
             convolution->CmPlot();
             convolution->hide();
             convolution->deleteLater();
         }},
        {"kinematics", "kinematics",
         [](MainWindow &) {
             auto *calculator = new TMonitorDlg(nullptr);
             calculator->show();
             calculator->findChild<QPushButton *>("pB_ES_PLOT")->click();
             calculator->hide();
             calculator->deleteLater();
         }},
        {"Rutherford", "rutherford",
         [](MainWindow &) {
             auto *calculator = new TMonitorDlg(nullptr);
             calculator->show();
             calculator->findChild<QRadioButton *>("rB_ES_React_Scatter")->click();
             calculator->findChild<QPushButton *>("pB_ES_PLOT_Rezer")->click();
             calculator->hide();
             calculator->deleteLater();
         }},
        {"beam sigma", nullptr, [](MainWindow &window) { window.CmBeamSigmaPlot1(); }},
        {"Monte-Carlo", "monte_carlo",
         [](MainWindow &window) {
             // The run at the last dipole, stopped by its button after 3000
             // events; the dialog closes, the window stays.
             const QList<TGraph *> before = GraphWindows();
             QTimer pick;
             QObject::connect(&pick, &QTimer::timeout, [] {
                 auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                 if (!menu) return;
                 for (QAction *a : menu->actions())
                     if (a->text() == "Dipole 2") menu->setActiveAction(a);
                 QTest::keyClick(menu, Qt::Key_Return);
             });
             pick.start(10);
             if (auto *a = window.findChild<QAction *>("actionMonte_Carlo_calculation_of_transmission"))
                 a->trigger();
             pick.stop();
             QPointer<TCN_MC_Dlg> dialog;
             for (QWidget *w : QApplication::topLevelWidgets())
                 if (auto *d = qobject_cast<TCN_MC_Dlg *>(w); d && d->isVisible()) dialog = d;
             if (!dialog) return;
             QTimer poll;
             QObject::connect(&poll, &QTimer::timeout, [&] {
                 TGraph *g = NewGraphWindow(before);
                 if (g && g->mcState == 0 && g->plots[0]->GeneratedTotal() >= 3000)
                     QTest::mouseClick(g->pb_Stop, Qt::LeftButton);
             });
             poll.start(20);
             dialog->findChild<QPushButton *>("pB_CN_MC_MC")->click(); // returns when stopped
             poll.stop();
             dialog->hide();
         }},
    };
}

} // namespace plot_windows
