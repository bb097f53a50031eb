// "Mathematical Calculator": a pocket calculator with a one-line display, a
// keypad of thirty keys, a degree/radian choice and an operations log. It
// evaluates strictly from left to right (core/numerics/pocket_calculator.h).
#pragma once

#include "core/numerics/pocket_calculator.h"

#include <QDialog>

class QKeyEvent;
namespace Ui {
class MathCalc;
}

class MathCalc : public QDialog
{
    Q_OBJECT
public:
    explicit MathCalc(QWidget *parent);
    ~MathCalc() override;

    // Runs a key through the engine and shows the display and the log.
    void PressKey(int code);
    const PocketCalculator &Engine() const { return engine; }
    Ui::MathCalc *Form() const { return form; }

public slots:
    void RB();
    void FlashButton(int code);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Writes the shown number ("-" when negative, then the display text).
    void UpdateDisplay();

    // The entry state, pending operator, display text, negative flag,
    // accumulator and angle mode of the calculator, held in the key engine
    // so that the engine's arithmetic is tested without a window.
    PocketCalculator engine;
    Ui::MathCalc *form;
};
