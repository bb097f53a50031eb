// The Monte-Carlo transmission dialog. For now it holds only what the plot
// windows need of it: it is found among the top-level widgets by its object
// name "MCdialog", and a plot window that closes tells it so.
#pragma once

#include <QDialog>

namespace Ui {
class TCN_MC_Dlg;
}

class TCN_MC_Dlg : public QDialog
{
    Q_OBJECT

public:
    explicit TCN_MC_Dlg(QWidget *parent = nullptr);
    ~TCN_MC_Dlg() override;

    // Number of plot windows that reported their closing.
    int closedPlotWindows = 0;

public slots:
    // A plot window of this dialog's run was closed.
    void EvMesGraphWasClosed();

private:
    Ui::TCN_MC_Dlg *form;
};
