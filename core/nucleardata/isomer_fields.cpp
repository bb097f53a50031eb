/*
 * Record positions are not listed anywhere but counted from the order and error flags of one
 * shared table. InitIsomerFieldTable must run first, since IsomerEntryFields walks those flags and
 * NewIsomerRecord calls it to place each text.
 */
#include "core/nucleardata/isomer_fields.h"

IsomerFieldEntry IsomerFieldTable[IsomerFieldCount];

void InitIsomerFieldTable()
{
    // The three cell patterns, case-sensitive, kept for the program's run.
    static const QRegExp number("[0-9]. ", Qt::CaseSensitive);
    static const QRegExp text("[(-}] ", Qt::CaseSensitive);
    static const QRegExp exponent("[0-9].eE+ -", Qt::CaseSensitive);
    // Moving an entry or changing its flag shifts the fields of all later entries; seven flags
    // among eleven entries fill fields 4 to 21.
    const IsomerFieldEntry entries[IsomerFieldCount] = {
        {1, "50", &number},  // gamma energy, keV
        {1, "10", &number},  // isomeric ratio, %
        {1, "1", &exponent}, // half-life, microseconds
        {1, "50", &text},    // level energy, keV
        {0, " ", &text},     // spin and parity
        {1, "100", &text},   // gamma intensity, %
        {0, " ", &text},     // gamma multipolarity
        {1, " ", &text},     // mixing ratio
        {1, " ", &text},     // conversion coefficient
        {0, "WAVO", &text},  // data source
        {0, " ", &text},     // user name
    };
    for (int k = 0; k < IsomerFieldCount; ++k) IsomerFieldTable[k] = entries[k];
}

void IsomerEntryFields(int k, int &valueField, int &errorField)
{
    int field = 4;
    // Both stay 0 when k is outside the table. For k = 5, four flagged entries and one unflagged
    // give 4 + 8 + 1 = 13, error 14.
    valueField = errorField = 0;
    for (int i = 0; i < IsomerFieldCount; ++i) {
        const bool error = IsomerFieldTable[i].errorFlag != 0;
        if (i == k) {
            valueField = field;
            errorField = error ? field + 1 : 0;
            return;
        }
        field += error ? 2 : 1;
    }
}

void NewIsomerRecord(int A, int Z, QString fields[IsomerRecordFields])
{
    const unsigned long n = QString(IsomerFieldTable[0].newText).toULong();
    // A = 180, Z = 72 gives 180720050.
    fields[0] = QString::asprintf("%lu", (unsigned long)(A) * 1000000UL + (unsigned long)(Z) * 10000UL + n);
    fields[1] = QString::number(A);
    fields[2] = QString::number(Z);
    for (int k = 0; k < IsomerFieldCount; ++k) {
        int value = 0, error = 0;
        IsomerEntryFields(k, value, error);
        const char *text = IsomerFieldTable[k].newText ? IsomerFieldTable[k].newText : " ";
        // Field numbers start at 1, the array at 0.
        fields[value - 1] = text;
        if (error) fields[error - 1] = QString(text) == " " ? " " : "AP";
    }
}
