// The main window as the calculators find it (by its object name), whose
// pick on the chart leaves a chosen nucleus in the current fragment and
// notes whether a window of the calling kind was still visible then; and the
// beam dialogs of a chooser loop answered in turn.
#pragma once

#include "core/nuclei/element.h"

#include <QList>
#include <QMainWindow>

#include <functional>

class QObject;
class QWidget;

class PickingMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // picked: the nucleus the pick leaves; isCaller: whether a top-level
    // window is of the calling kind.
    PickingMainWindow(const Celement &picked, std::function<bool(QWidget *)> isCaller);
    int picks = 0;
    bool callerVisibleAtPick = true;
public slots:
    bool CM_ChooseFromIsoTable();

private:
    Celement picked;
    std::function<bool(QWidget *)> isCaller;
};

// Answers the next beam dialogs in turn, from a timer owned by owner: true
// presses OK, false the pick on the chart.
void AnswerBeamDialogs(QObject *owner, QList<bool> answers);
