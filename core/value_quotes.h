// How messages quote what a file holds, and what a refusal says the variable
// keeps (core/value_checks.h reports the refusals).
#pragma once

#include <QString>

// A value or line read from a file as every message quotes it: without its
// surrounding blanks, and cut after `most` characters with "..." (a damaged
// file can hold a value of megabytes, which no message box shows in a useful
// time). Only the first characters of the text are looked at.
constexpr int QuotedCharacters = 40;
// A whole line of a data file is quoted with up to 60 characters.
constexpr int QuotedLineCharacters = 60;
QString QuotedValue(const QString &text, int most = QuotedCharacters);
QString QuotedValue(const char *text, int length = -1, int most = QuotedCharacters);

// No number is written longer: a longer text (a damaged file's megabytes)
// is refused without being parsed.
constexpr int LongestNumberText = 400;

// While one is alive, a refusal of RefuseValue ends with what outcome
// returns for the key ("the current value is kept" without one): a reader
// that builds new objects says which value the new object takes. The
// innermost one holds.
class RefusalOutcome
{
public:
    using Outcome = QString (*)(const QString &key, void *context);
    RefusalOutcome(Outcome outcome, void *context);
    ~RefusalOutcome();
    RefusalOutcome(const RefusalOutcome &) = delete;
    RefusalOutcome &operator=(const RefusalOutcome &) = delete;

private:
    Outcome previous;
    void *previousContext;
};
