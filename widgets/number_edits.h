// Line edits that hold a number: the validator the settings dialogs give
// them, and the number they hold.
#pragma once

#include <initializer_list>
#include <vector>

class QLineEdit;
class QString;
class QWidget;
struct NumberRange;

// A C-locale double validator from bottom to top with at most decimals
// decimals, in standard notation.
void SetNumberValidator(QLineEdit *edit, double bottom, double top, int decimals = 4);
// The same over a shared range.
void SetNumberValidator(QLineEdit *edit, const NumberRange &range, int decimals = 4);
// The same in scientific notation, for values that span many decades.
void SetScientificValidator(QLineEdit *edit, double bottom, double top, int decimals = 4);

// The edit's text as a number; text that is no finite number reads as 0.
double EditNumber(const QLineEdit *edit);

// True when the edit holds a finite number from low to high; it is then in *value.
bool EditNumberInRange(const QLineEdit *edit, double low, double high, double *value);

// The edit's number (EditNumber) into value when range holds it: a number
// beyond the range, which a validator lets stand while it is typed, leaves
// value as it was. The ranges are those the files read the values with.
void TakeEditNumber(const QLineEdit *edit, const NumberRange &range, double &value);

// What OK says of a cell TakeEditNumber has not taken: "<name> must be a
// number from <low> to <high>: the value in force is kept." when the edit
// holds a finite number beyond the range, else an empty text.
QString EditBeyondRange(const QLineEdit *edit, const NumberRange &range, const QString &name);

// A cell OK judges: its edit, the range its number must lie in, and the name
// the message gives it.
struct RangedCell
{
    const QLineEdit *edit;
    const NumberRange &range;
    const char *name;
    // An empty edit reads 0 (a cell the window lets the user clear for 0);
    // text that is no number is still refused.
    bool emptyReadsZero = false;
};

// The edit's number into value when the edit holds a finite number the range
// holds (an empty edit 0 where emptyReadsZero); an empty edit, text that is
// no number and a number beyond the range leave value as it was: a window
// that took them as 0 or at the range's end would set up something the user
// never asked for. True when taken.
bool TakeCellNumber(const QLineEdit *edit, const NumberRange &range, double &value,
                    bool emptyReadsZero = false);

// OK's check before a window takes cells that must hold numbers: one line per
// cell whose edit is empty (unless it reads 0), holds no finite number or one
// beyond its range, as EditBeyondRange says it, in a warning titled as the
// parent window; false after such a warning, true when every cell holds its
// number. A read-only or disabled cell shows what the program wrote and is
// not judged.
bool CellsHoldNumbers(QWidget *parent, const std::vector<RangedCell> &cells);

// OK's word on cells TakeEditNumber has not taken: one EditBeyondRange line
// per cell left beyond its range, in a warning titled as the parent window;
// nothing when every cell is in range. A read-only cell shows what the
// program computed and is not judged.
void WarnCellsBeyondRange(QWidget *parent, std::initializer_list<RangedCell> cells);
