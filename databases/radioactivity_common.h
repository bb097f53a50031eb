// What the radioactivity calculators share: the nucleus they open on and the
// cell through which their nucleus base takes its mode, the style of their
// result labels and the page of their Help button.
#pragma once

#include <functional>

class Celement;
class QDialog;
class QKeyEvent;
class QLabel;
class QString;

// A data-base editor's window: its object name and title, a title bar with
// only the close button, the program's icon; freed once closed.
void SetDataBaseWindow(QDialog *dialog, const char *objectName, const char *title);

// A window the menu opened on its own has no other owner: it is freed once
// it finished (OK, Cancel, Esc or the close button). The close button's
// Cancel runs inside the close, where Qt would not free a window marked to
// be deleted on close, so the hidden window would stay.
void FreeWhenFinished(QDialog *dialog);

// The current fragment (a plain nucleus when the program has none yet).
Celement *RadioactivityStartNucleus();
// A copy of the nucleus a decay window opens on, handed to its nucleus base
// as the caller's nucleus: the window works on its own copy, and OK writes
// the choice back here (and into the current fragment), never into the
// opener's object.
Celement *OpeningNucleusCell(const Celement &nucleus);
// Write the decay-mode map, or the discovery map, to its file at once; a
// failed write is reported, and the change stays on the chart until the
// program ends.
void SaveDecayModeMapReported();
void SaveDiscoveryMapReported();
// A cell holding the mode, for the nucleus base to read while it is built
// (the dialog then points the base at its own result field).
int *RadioactivityModeCell(int mode);
// The Help page of the half-life calculators.
extern const char *const HalfLifeHelpPage;
// Text and style sheet of a result label.
void SetResultLabel(QLabel *label, const QString &text, const char *styleSheet);
// The mass-source line of the isotope windows (the Isotopes and decay
// analysis windows): under the liquid-drop formula "LDM #" and the variant's
// number, or its name with `variantName`; otherwise the base table as the
// calculators' line gives it, then " + LDM#" and the variant number.
QString IsotopeMassSourceText(bool variantName);

class QLineEdit;
class QWidget;
struct NumberRange;
// A number cell whose value the calculators apply as it is typed: its
// number goes into value when the range holds it. A text that is no such
// number (an empty cell, "0" on the way to "0.5", a radius of 0 that the
// barrier codes cannot compute with) leaves value as it was. True when taken.
bool TakeCalculatorCell(const QLineEdit *edit, const NumberRange &range, double &value);
// What OK says of such a cell left holding no number the range holds: a
// warning titled as the dialog that names the cell and the value in force,
// which stays. Nothing when the cell holds a number the range holds.
void WarnCalculatorCellNotTaken(QWidget *dialog, const QLineEdit *edit, const NumberRange &range,
                                const QString &name, double inForce);

struct OptionsRecordType;
// The options record whose decay settings the calculators change (a record
// of defaults when the program has none).
OptionsRecordType &RadioactivitySettings();

// The calculators' keys: Esc runs cancel and the keypad Enter key does
// nothing. True when the key was one of the two; other keys go on to the
// dialog's own handling.
bool CalculatorKey(QKeyEvent *event, const std::function<void()> &cancel);
