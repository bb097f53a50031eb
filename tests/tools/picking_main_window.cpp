/*
 * Plays the main window and the user for tests of dialogs that offer a nucleus pick. A pick puts
 * the preset nucleus into CurrentFragment at once, and a timer clicks through the beam dialogs
 * while their modal loops block the test.
 */
#include "tests/tools/picking_main_window.h"

#include "core/state/globals.h"
#include "dialogs/nucleus/tbeam_dlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <utility>

PickingMainWindow::PickingMainWindow(const Celement &picked, std::function<bool(QWidget *)> isCaller)
    : picked(picked), isCaller(std::move(isCaller))
{
    setObjectName("MainWindow");
}

bool PickingMainWindow::CM_ChooseFromIsoTable()
{
    ++picks;
    callerVisibleAtPick = false;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (isCaller(w) && w->isVisible()) callerVisibleAtPick = true;
    if (CurrentFragment) CurrentFragment->SetNucleus(picked);
    return true;
}

void AnswerBeamDialogs(QObject *owner, QList<bool> answers)
{
    auto *timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [timer, answers]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        // Ticks without an active beam dialog use up no answer, so each answer waits for its own
        // dialog.
        if (!qobject_cast<TBeamDlg *>(modal) || answers.isEmpty()) return;
        const bool ok = answers.takeFirst();
        modal->findChild<QPushButton *>(ok ? "pbOk" : "pushButton_Nuclides")->click();
        if (answers.isEmpty()) timer->stop();
    });
    timer->start(5);
}
