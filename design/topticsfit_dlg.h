// "Optics fit": lists the varied block parameters and the active fitting
// constraints of the chain, runs the optics fit (OpticsFit: its state and
// steps are the window's own) with its gauge,
// writes the fit log and the initial-conditions log and shows them, restores
// the values of the last collection, and opens the minimiser settings, the
// fast optics editor and the optimisation beam. Modal; stays open after a
// fit, "Exit" closes it.
#pragma once

#include "design/optics_fit.h"
#include "widgets/list_windows.h"
#include "widgets/tmygauge.h"

#include <QDialog>
#include <QPointer>

class QListWidget;

class Ui_TOpticsFitDlg;

class TOpticsFitDlg : public QDialog, public OpticsFit
{
    Q_OBJECT

public:
    explicit TOpticsFitDlg(QWidget *parent);
    ~TOpticsFitDlg() override;

    OpticsFit &Fit() { return *this; }
    const QString &LogPath() const { return logPath; }
    // The log window the last fit or "show" opened, while it is open.
    TListWinFile *LogWindow() const { return logWindow.data(); }
    TMyGauge &Gauge() { return gauge; }

    void CollectFitVariables();
    void FreeFitArrays();
    void UpdateInfo();

signals:
    void sendMatrixEnvelope();
    void sendBeamSigmaPlot2();

public slots:
    void CmOk();
    void FitSettings();
    void CmLink();
    void CmCancel();
    void RestoreValues();
    void CmMatrixPlot();
    void CmBeamPlot();
    void CmFastOptics();
    void CmShowInit();
    void CmBeamSigmaEdit();
    void CmBrowseFit();

protected:
    // The save-file dialog of "Browse output file"; tests answer it.
    virtual QString AskFileName(const QString &start);

private:
    void ShowLog(const QString &path);
    void ShowProgress(); // the window's gauge refresh, reached by the fit's gaugeUpdate
    void Refresh();

    Ui_TOpticsFitDlg *form;
    TMyGauge gauge;
    QString logPath;
    bool collected = false;
    QPointer<TListWinFile> logWindow;
};
