// Small pieces the charge-state and scan choosers share.
#pragma once

class QDialog;
class QLineEdit;
class QString;

// Reads a range from two cells: each must be a finite number from 0 to
// limit; otherwise a warning names the cell (lowName or highName, with the
// unit), the focus goes to it and false is returned with out unchanged.
bool ReadRangeCells(QDialog *dialog, QLineEdit *low, QLineEdit *high, const char *lowName, const char *highName,
                    double limit, const char *unit, double out[2]);

// Connects the dialog's signal sendNewSettings() to the main window's slot
// CmNewSettings() when there is a main window with that slot.
void ConnectNewSettingsToMainWindow(QDialog *dialog);
