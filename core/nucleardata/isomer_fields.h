// The eleven editable quantities of an isomer record (the isomer data base,
// 21 fields, see nuclide_database.h): for each, whether an error field
// follows its value field, the text a new record receives and the input
// pattern of its cell. The isomer editor lays out its cells, writes a record
// back and creates a new one from this table.
//
// Fields 1..3 are the key (A*1000000 + Z*10000 + n), A and Z; walking the
// entries from field 4, an entry takes one field for its value and, with its
// error flag, the next one for its error; the walk ends at field 21.
#pragma once

#include <QRegExp>
#include <QString>

struct IsomerFieldEntry
{
    int errorFlag = 0;             // 1: the value field is followed by an error field
    const char *newText = nullptr; // the value of a new record
    const QRegExp *pattern = nullptr;
};

constexpr int IsomerFieldCount = 11;
constexpr int IsomerRecordFields = 21;
extern IsomerFieldEntry IsomerFieldTable[IsomerFieldCount];

// Fills the table and makes its three patterns (once, at start-up).
void InitIsomerFieldTable();

// The dBASE fields (from 1) of entry k's value and error; the error field is
// 0 for an entry without one.
void IsomerEntryFields(int k, int &valueField, int &errorField);

// The 21 field texts of a new record of the nucleus (index 0 is field 1):
// the key with n = the new gamma energy (50), A, Z, the new texts, and "AP"
// in every error field whose entry's new text is not a single blank (a
// blank otherwise).
void NewIsomerRecord(int A, int Z, QString fields[IsomerRecordFields]);
