// The Monte-Carlo transmission dialog. For now it holds only what the plot
// windows and the main window need of it: it is found among the top-level
// widgets by its object name "MCdialog", a plot window that closes tells it
// so, and MonteCarloDialogOpen is set while one exists.
#pragma once

#include <QDialog>

#include <memory>

class Creglage;
namespace Ui {
class TCN_MC_Dlg;
}

// True while a Monte-Carlo transmission dialog exists.
extern bool MonteCarloDialogOpen;
// The reaction mechanism chosen in the Monte-Carlo dialog (a code of
// ReactionCodeNames, 0 fragmentation .. 11).
extern int MCDialogMechanism;

class TCN_MC_Dlg : public QDialog
{
    Q_OBJECT

public:
    explicit TCN_MC_Dlg(QWidget *parent = nullptr);
    // The run for a copy of the nucleus (none: null), with the option and the
    // position of the block after which the transmission is counted (the
    // target 0, the stripper 1, then the enabled blocks that are not fitting
    // constraints).
    TCN_MC_Dlg(QWidget *parent, const Creglage *nucleus, int option, int blockPosition);
    ~TCN_MC_Dlg() override;

    const Creglage *Nucleus() const { return nucleus.get(); }
    int Option() const { return option; }
    int BlockPosition() const { return blockPosition; }

    // Number of plot windows that reported their closing.
    int closedPlotWindows = 0;

public slots:
    // A plot window of this dialog's run was closed (the plot windows
    // connect to this slot by its name).
    void EvMesGraphWasClosed();

private:
    Ui::TCN_MC_Dlg *form;
    std::unique_ptr<Creglage> nucleus;
    int option = 0;
    int blockPosition = 0;
};
