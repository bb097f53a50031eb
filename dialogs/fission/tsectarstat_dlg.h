// The statistics of fragment production in the materials after the target,
// opened from the fragment-production options and run modally: the totals of
// the parent and product lists of a chosen production block, the links of
// one nucleus seen as a parent or as a daughter, the link tables written into
// the working folder and shown, and the energy-position matrix of a daughter.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class Ccalc;
class D2calc;
class QFile;
class TGraph;

namespace Ui {
class TSecTarStatDlg;
}

// The production block that the k-th entry of the block list stands for
// (the first three reaction materials after the stripper before any Faraday
// cup), with the entry's text; at most three.
QStringList ProductionBlockEntries();

// The energy-position matrix of the product in a plot window (kind-25 cells,
// unit "pps"), named with the text of the production block; null when the
// product has no matrix or no cell above 0.
TGraph *PlotProductMatrix(const D2calc &product, const QString &blockText);

class TSecTarStatDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSecTarStatDlg(QWidget *parent);
    ~TSecTarStatDlg() override;

    // The production-block index (0-based), the mode (0 parent, 1 daughter)
    // and the links total of the last complete refresh.
    int Block() const { return k; }
    int Mode() const { return mode; }
    int LinksTotal() const { return linksTotal; }
    const Ccalc &Nucleus() const { return *nucleus; }

public slots:
    void CmCancel();
    void CmCBN();
    void CmRB();
    void CmEXmatrix();
    void CmGenerate();
    void CmChoose();
    void CmShow();

private:
    void UpdateTotals();
    void UpdatePartial();
    // The file opened for writing; false after the message naming it.
    bool OpenForWriting(QFile &file);

    Ui::TSecTarStatDlg *form;
    Ccalc *nucleus;
    int k = 0;
    int mode = 0;
    bool ready = false;
    int linksTotal = 0;
    int partialCount = 0;
    QString linksText;
};
