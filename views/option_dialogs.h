// Two small preference dialogs of the views: the main font size with the
// size step of the chart cells (d_Option_size), and the arrangement of the
// animation, navigation and scheme views around the main window
// (d_Option_location). Each reads its values once and writes them on OK.
#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QRadioButton;
namespace Ui {
class d_Option_size;
class d_Option_location;
} // namespace Ui

class d_Option_size : public QDialog
{
    Q_OBJECT
public:
    explicit d_Option_size(QWidget *parent);
    ~d_Option_size() override;

public slots:
    // AppFontSize := the size typed (at least 3); ChartFontSize := the step chosen.
    void CmOk();
    void CmCancel();

private:
    std::unique_ptr<Ui::d_Option_size> form;
};

class d_Option_location : public QDialog
{
    Q_OBJECT
public:
    explicit d_Option_location(QWidget *parent);
    ~d_Option_location() override;
    int LocationChoice() const { return locationChoice; }
    QRadioButton *Radio(int i) const { return radios[i]; }
    QCheckBox *DefaultBox() const { return defaultBox; }

public slots:
    void CmRB();
    void CmCancel();
    // The arrangement chosen becomes OptionsRecord->SchemeLocation; "Make
    // default" marks the option-file groups for rewriting.
    void CmOk();

private:
    std::unique_ptr<Ui::d_Option_location> form;
    int locationChoice = 2;
    QRadioButton *radios[4] = {};
    QCheckBox *defaultBox = nullptr;
};
