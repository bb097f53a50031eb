// User cross sections: values (mb) that replace the computed production
// cross sections of chosen nuclei, one entry per nucleus and reaction code,
// optionally with an angular distribution; read from and written to the
// plain-text cross-section files (".cs"). Also the small date functions of
// the reminders. -777 means "absent".
//
// File lines: "Z N cross-section [error] [R<code>]"; lines beginning with
// '!' are comments. The reaction code is the digit 0..7 after the first 'R'
// (else 'r'), or the 10 or 11 the list writes for the production blocks;
// otherwise the option "Reaction" applies.
#pragma once

#include "core/nuclei/element.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

class DiffCS;

class Ccross : public Celement
{
public:
    double crossSection = 0; // mb
    double error = 0;        // mb; -777 or 0 when unknown
    int32_t reactionCode = 0;
    double extra[2] = {0, 0}; // read in mode 2 of CrossSectionList::Load
    DiffCS *diffCS = nullptr; // owned, or null

    // Copies the nucleus; with a differential cross section, owns a copy of
    // it and takes its total as the cross section.
    Ccross(const Celement &nucleus, int code, const DiffCS *diff = nullptr);
    Ccross(const Ccross &other);
    Ccross &operator=(const Ccross &other);
    ~Ccross() override;
};

class CrossSectionList
{
public:
    static constexpr int Capacity = 9999;

    // The four option switches of the list (option group "CSfile").
    int32_t AppendOverwrite = 1; // 1: Load removes an entry of the same nucleus and code first
    int32_t AttachedInside = 1;  // 1: the list is kept inside the project file, 0 in its own file
    int32_t ShowCSinPlot = 1;    // 1: user cross sections are shown in cross-section plots
    int32_t Chi2 = 1;            // 1: chi-square between user and calculated cross sections
    QString path;                // the last path built by FilePath or Save
    int32_t count = 0;
    std::vector<Ccross *> entries; // owned, insertion order; count used
    char *fileName = nullptr;
    char *comment = nullptr; // comment lines, each with its '!' and ending in CR LF

    CrossSectionList();
    ~CrossSectionList();
    CrossSectionList(const CrossSectionList &) = delete;
    CrossSectionList &operator=(const CrossSectionList &) = delete;

    // Entries of that code (code < 0: any) passing the mode filter (1 without,
    // 2 with a differential cross section, other values all).
    int Count(int code = -1, int mode = 0) const;
    // Index of the first entry of the nucleus (same Z and A) and code (< 0
    // any); -777 when absent.
    int Find(const Celement &nucleus, int code) const;
    // Index of the first entry of the nucleus with another code; -777.
    int FindOtherCode(const Celement &nucleus, int code) const;
    double CrossSection(const Celement &nucleus, int code) const;
    double CrossSectionError(const Celement &nucleus, int code) const;
    double CrossSectionAt(int index) const;
    DiffCS *DiffCSAt(int index) const;

    // Appends a new entry (the new count) or updates an existing one of the
    // same nucleus and code (its index; it loses its differential cross
    // section); -2 when the list already holds Capacity entries.
    int Set(const Celement &nucleus, double crossSection, double error, int code, double extra1 = 0,
            double extra2 = 0);
    // Attaches a copy of diff: -1 for null, -2 when the list already holds
    // Capacity entries; new entry: the new
    // count; existing entry: its index (cross section = the total, error and
    // extra values 0).
    int AttachDiffCS(const Celement &nucleus, int code, const DiffCS *diff);
    // -1 index out of range, -2 null; else replaces the entry's differential
    // cross section by a copy, takes its total and returns 1.
    int SetDiffCS(int index, const DiffCS *diff);
    // 0 when absent; else the last entry takes the found place. A negative
    // code removes every entry of the nucleus. 1.
    int Remove(const Celement &nucleus, int code);
    void Clear();

    // A null name leaves both texts null; else the name up to its first line
    // feed and the comment (when given) are copied.
    void SetFileName(const char *name, const char *commentText);
    // The file name made absolute against (or relative to) the program's
    // folder, stored as path; null without a file name. Valid until the next call.
    const char *FilePath(bool absolute);

    // Reads the file (mode 2: two extra values after the code): -1 without a
    // file name, -2 when it cannot be opened, else 1; a later line of the same
    // nucleus and code replaces the earlier one. taken (when given) receives
    // the number of rows the list took.
    int Load(int mode = 0, int *taken = nullptr);
    // Writes the list to its own file with its own comment (name null), or a
    // copy to name with commentText (the list's file name and comment stay):
    // -1 without a file name, -2 when the file cannot be created, else 1.
    int Save(const char *name = nullptr, const char *commentText = nullptr);

private:
    QByteArray pathChars;
    void RemoveAt(int index);
};

// The program's list of user cross sections (from start-up stage 1).
extern CrossSectionList *UserCrossSections;

// Day number of a date, 1 January 1900 being day 1.
int DayNumber(const QDate &date);
QDate DateFromDayNumber(int n);
// A text "dd-mm-yyyy".
QDate DateFromText(const char *text);
QString FormatDate(const QDate &date);
// The date moved by days; with notInPast a date not after today starts from tomorrow.
QDate ShiftDate(const QDate &date, int days, bool notInPast);
// "dd-MMM-yyyy" with the month abbreviations JAN..DEC, from "dd-mm-yyyy";
// returns buffer (at least 12 bytes).
char *FormatDateWithMonthName(char *buffer, const char *text);
