// "List of isotopes from file to produce inside target": the radiation
// calculator's dialog for its implanted-isotope list (".radlist"). Shows the
// list file and its number of isotopes, opens, views or drops another one,
// and saves the isotopes that the set-up's distribution method stopped in a
// block, with their rates, as a new list file. OK makes the working file the
// calculator's list (RadListFileName); Cancel recounts the calculator's file.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class DecayNetwork;
namespace Ui {
class TRadCalcFileDlg;
}

class TRadCalcFileDlg : public QDialog
{
    Q_OBJECT
public:
    // network: the full decay network; rates: the set-up rate of each of its
    // nodes, or null (Save is then disabled). Neither is owned.
    TRadCalcFileDlg(QWidget *parent, const DecayNetwork *network, const std::vector<double> *rates);
    ~TRadCalcFileDlg() override;

    Ui::TRadCalcFileDlg *Form() const { return form; }
    const QString &WorkingName() const { return fileName; }
    bool HasFile() const { return hasFile; }

public slots:
    void CmOk();
    void CmCancel();
    void CmOpen();
    void CmView();
    void CmNofile();
    void CmSave();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString StartFolder() const;
    void ShowState();

    Ui::TRadCalcFileDlg *form;
    const DecayNetwork *network;
    const std::vector<double> *rates;
    QString fileName;
    bool hasFile = false;
};
