// Text tokens of the program's data files and the number texts of the
// dialogs, tables and plot labels.
//
// A line is a NUL-terminated 8-bit buffer; it ends at the first NUL, line feed
// or carriage return. Tokens are separated by tab, space, ',', '(', ')', '[',
// ']', '{', '|' and '}'. A position is a pointer into the line; null means "at
// the end of the line". Every reader returns the position of the separator
// that ended its token, or null when the token ran to the end of the line.
// A missing or non-numeric entry becomes -777. No locale: '.' is the decimal
// separator.
#pragma once

#include <QString>
#include <cstdint>

// Start of the next token after the position; null when there is none.
const char *NextToken(const char *position);

// Readers: each skips separators, reads one token and returns the position of
// the separator that ended it (null at the end of the line). A null position
// leaves the output unchanged and returns null. A missing token writes -777
// (0 for the short reader); a word token (first character 'B'..'y') writes
// -777; anything else is converted like atoi/atof (0 for non-numeric text).
const char *ReadIntToken(int32_t &value, const char *position);
const char *ReadShortToken(int16_t &value, const char *position);
const char *ReadDoubleToken(double &value, const char *position);
const char *ReadFloatToken(float &value, const char *position);

// strtod with '.' as the decimal separator whatever the user's locale.
double StrtodC(const char *text, char **end);

// The leading floating-point number of the text, '.' as the decimal separator
// whatever the locale (atof: 0 for text that is no number).
double LeadingDouble(const char *text);

// Position of the first separator at or after the position; null when the
// line ends first or the position is null.
const char *TokenEnd(const char *position);

// Position of the first character c before the end of the line, or null.
const char *FindInLine(const char *position, char c);

// Finds the first '"'; null without one. Without copy: the position after that
// quote. With copy: the closing quote is overwritten by NUL (null when there is
// none); a quoted text shorter than 99 characters is copied into buffer; the
// result is the position after the closing quote.
char *ReadQuotedToken(char *buffer, char *text, bool copy);

// Skips separators (null at the end of the line, buffer emptied), then copies
// the token into buffer (kept NUL-terminated) until NUL, tab, LF, CR, space,
// ',', '(', ')', '[', ']', '{', '|' or '}', whose position is returned. After
// max+1 characters it stops at the last copied character. The buffer must
// hold max+2 bytes.
const char *ReadWordToken(char *buffer, const char *position, int max);

// Position of the first NUL, line feed or ';' (comment of the element and
// material tables).
const char *FindLineEnd(const char *text);
// Position of the first NUL, line feed, ':' or ';'.
const char *FindFieldEnd(const char *text);

// With all: removes every space up to the end of the line and cuts the text at
// its first line feed. Otherwise trailing spaces become NUL. Returns the new
// length.
int TrimSpaces(char *text, bool all);

// Copies text without its '~' and '$' characters (sub- and superscript markers
// of label texts).
void StripMarkup(char *out, const char *text);

// Number of '$' characters plus floor(number of spaces / 3): what the plot
// window subtracts from a label's length when it measures its width.
int MarkupWidthCorrection(const char *text);

// The number-to-text function of the numeric fields: 'f' with trailing zeros
// (and a trailing point) removed and the digits limited to maxDigits; 'g'
// switches to 'f' for moderate values; 'e' as QString::number. A wrong format
// or a negative precision is reported in an information box and the text is
// still made.
QString numberZero(double x, char format = 'f', int precision = 3, int maxDigits = 10);

// QString::number(x, 'e', precision) with the exponent padded by
// PadExponentZero.
QString NumberTextExp(double x, int precision, bool twice);

// One pass (two with twice) of exponent padding: "e-" -> "e-0" unless the text
// ends with "e-0", then "e+" -> "e+0" unless it ends with "e+0". In place; the
// caller's buffer must hold the longer text.
void PadExponentZero(char *text, bool twice);

// The reverse of the padding: one pass (two with twice) in which every "e-0"
// becomes "e-" unless the text ends with "e-0", then every "e+0" becomes "e+"
// unless it ends with "e+0". 1.2e+005 gives 1.2e+5 in two passes, 1.0e+000
// gives 1.0e+0. In place; the text only gets shorter.
void TrimExponentZero(char *text, bool twice);

// QString::number(value, 'e', precision) with the exponent shortened by
// TrimExponentZero's pass (twice when asked): 123.45, 5 gives "1.23450e+2".
QString FormatScientific(double value, int precision, bool twice);

// Shortens a number text in place without changing its length: trailing zeros
// of the mantissa (and a trailing point) are dropped, an exponent of the form
// e+05 becomes e+5, a '%' sign follows the number; freed positions get fill.
void TrimNumberText(char *text, char fill);
