// The dialog of the facility mass-table converter (core/nucleardata/facility_mass_table.h).
#pragma once

#include "core/nucleardata/facility_mass_table.h"

#include <QDialog>
#include <QString>

// Only pointers to these classes are held here, so declarations are enough.
class QLabel;
class QPushButton;

namespace Ui {
// A different class from the dialog below, despite the equal name.
class mass_conv_wme;
}

class mass_conv_wme : public QDialog
{
    Q_OBJECT

public:
    explicit mass_conv_wme(QWidget *parent);
    ~mass_conv_wme() override;

    // The last converted table while the program runs (never stored).
    static QString rememberedPath;

    bool FileLoaded() const { return fileLoaded; }
    const QString &FilePath() const { return filePath; }
    MassTableCounts Counts() const { return counts; }

private slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmOpen();
    void CmView();
    void CmNofile();

private:
    // Refills counts from filePath; a result above 0 means usable data lines.
    int ReadMassTable();
    void Convert();
    void RefreshControls();

    // Governs the buttons and whether counts are displayed.
    bool fileLoaded;
    QString filePath;
    MassTableCounts counts;
    // This and the widget pointers below are shortcuts into form, not owned separately.
    QLabel *nameLabel;
    QLabel *dataLabel;
    QLabel *commentLabel;
    QLabel *totalLabel;
    QPushButton *viewButton;
    QPushButton *openButton;
    QPushButton *clearButton;
    QPushButton *convertButton;
    // Owned here and deleted in the destructor.
    Ui::mass_conv_wme *form;
};
