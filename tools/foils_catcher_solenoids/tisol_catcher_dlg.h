// The CATCHER utility: a production target followed by a thick catcher, as
// used to collect reaction products for ISOL work or fusion residues. The
// window edits its own set-up (geometry, materials, beam, product, reaction,
// cross-section source, mode and view), keeps it in ".isol" files and, on
// "Calculate", opens a plot window that runs the set-up event by event and
// shows where the products are made or where products or beam come to rest.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class IsolCatcherSetup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TGraph;

namespace Ui {
class TIsolCatcherDlg;
}

class TIsolCatcherDlg : public QDialog
{
    Q_OBJECT
public:
    static const char HelpPage[];

    explicit TIsolCatcherDlg(QWidget *parent);
    ~TIsolCatcherDlg() override;

    IsolCatcherSetup &Setup() { return *setup; }
    Ui::TIsolCatcherDlg *Form() const { return form.get(); }
    // The last plot window "Calculate" opened (null when it refused).
    TGraph *LastPlot() const { return lastPlot; }

    void UpdateCrossSectionChoice();
    void ShowNuclei();
    void ShowGeometry();
    void ShowMaterials();
    void ShowModeOptions();
    // Reads the file of path (made absolute in the files folder, in place)
    // into the record (without one, into a new record of defaults, which the
    // caller then owns) and refreshes the window when the record is its own;
    // the record unchanged when the file does not exist or is refused
    // (LastReadOk() false).
    IsolCatcherSetup *ReadSettings(IsolCatcherSetup *record, QString &path);
    bool LastReadOk() const { return lastReadOk; }
    // -1 without a record, -2 when the file could not be written, else 1.
    int WriteSettings(IsolCatcherSetup *record, const QString &path);

signals:
    void sendChooseIso();
    void sendMainCNS();

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmPlot();
    void MakeBeam();
    void MakeFrag();
    void MakeTarget();
    void MakeCatcher();
    void CmRBplace();
    void CmRBoption();
    void CmReaction();
    void CmCS();
    void CmExcitation();
    void CmMinimumSize();
    void CmCheckBoxes(int i);
    void CmMaterial(int i);
    void CmChangeGeometry();
    void CmBrowse();
    void CmSaveAs();

private:
    bool ready = false;
    std::unique_ptr<IsolCatcherSetup> setup;
    std::unique_ptr<Ui::TIsolCatcherDlg> form;
    QRadioButton *places[3], *views[5];
    QCheckBox *layerBoxes[6];
    QPushButton *layerButtons[6];
    TGraph *lastPlot = nullptr;
    bool lastReadOk = false; // the last ReadSettings took the file

    void FillWidgets();
    void RunRefreshes();
    QString StartLocation() const;
};
