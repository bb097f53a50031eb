/*
 * Connects the calculator window to its key engine. Button clicks arrive through FlashButton and
 * the keypad's Enter through keyPressEvent; both end in PressKey, which hands the code to the
 * engine, appends newly logged lines and refreshes the display. The arithmetic state lives in the
 * engine, and RB only passes it the angle choice.
 */
#include "tools/calculators/mathcalc.h"

#include "widgets/platform.h"

#include "ui_mathcalc.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

namespace {
// The keys and the codes their buttons send.
struct KeyButton
{
    const char *name;
    int code;
};
// The constructor finds each button by its name here, so a name must match the object name in the
// form. The 8 of pB_enter is the number, not the character '8' that pB_8 sends.
const KeyButton Keys[] = {
    {"pB_C", 'C'},     {"pB_enter", 8},    {"pB_procent", '%'}, {"pB_sqrt", 'Q'},  {"pB_sin", 'I'},
    {"pB_div", '/'},   {"pB_7", '7'},      {"pB_8", '8'},       {"pB_9", '9'},     {"pB_exp", 'E'},
    {"pB_cos", 'S'},   {"pB_mult", '*'},   {"pB_4", '4'},       {"pB_5", '5'},     {"pB_6", '6'},
    {"pB_power", 'X'}, {"pB_tan", 'T'},    {"pB_minus", '-'},   {"pB_1", '1'},     {"pB_2", '2'},
    {"pB_3", '3'},     {"pB_ln", 'N'},     {"pB_asin", 'A'},    {"pB_plus", '+'},  {"pB_point", '.'},
    {"pB_0", '0'},     {"pB_pm", '_'},     {"pB_lg", 'G'},      {"pB_acos", 'O'},  {"pB_equal", '='},
    {"rB_deg", 'D'},   {"rB_radian", 'R'},
};
} // namespace

MathCalc::MathCalc(QWidget *parent) : QDialog(parent), form(new Ui::MathCalc)
{
    InitAppResources();
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // Closing deletes the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    // Each key's click goes to FlashButton with its code; the radio buttons'
    // own slot runs after, so their key sees the old angle mode.
    for (const KeyButton &k : Keys) {
        auto *button = findChild<QAbstractButton *>(k.name);
        const int code = k.code;
        connect(button, &QAbstractButton::clicked, this, [this, code] { FlashButton(code); });
    }
    connect(form->rB_deg, &QRadioButton::clicked, this, &MathCalc::RB);
    connect(form->rB_radian, &QRadioButton::clicked, this, &MathCalc::RB);
    // setChecked sends no clicked signal, so RB does not run here.
    form->rB_deg->setChecked(true);
    form->rB_radian->setChecked(false);
    form->edit_DISPLAY->setText(engine.DisplayText());
}

MathCalc::~MathCalc()
{
    delete form;
}

void MathCalc::RB()
{
    engine.angleMode = form->rB_deg->isChecked() ? 0 : 1;
}

void MathCalc::FlashButton(int code)
{
    PressKey(code == 13 ? '=' : code);
}

void MathCalc::PressKey(int code)
{
    // Remembers where the log ended: if it grows from 5 to 7 entries, entries 5 and 6 are the ones
    // to append.
    const int logged = engine.log.size();
    if (!engine.PressKey(code)) {
        reject();
        return;
    }
    // Each completed operation adds its lines after the text there is.
    for (int i = logged; i < engine.log.size(); ++i) {
        // insertPlainText writes at the cursor, which a click in the log may have moved.
        form->plainTextEdit->moveCursor(QTextCursor::End);
        form->plainTextEdit->insertPlainText(engine.log[i] + "\n");
    }
    UpdateDisplay();
}

void MathCalc::UpdateDisplay()
{
    form->edit_DISPLAY->setText(engine.DisplayText());
}

void MathCalc::keyPressEvent(QKeyEvent *event)
{
    // Qt reports the main Enter key as Key_Return, so this takes the keypad's key only. Returning
    // here keeps QDialog from using it to press a default button.
    if (event->key() == Qt::Key_Enter && (event->modifiers() & Qt::KeypadModifier)) {
        PressKey('=');
        return;
    }
    QDialog::keyPressEvent(event);
}
