/*
 * Runs a key-driven calculator that works strictly left to right, without operator precedence. The
 * display text is itself the current operand: digit keys edit it, and an operator key first
 * applies the pending operator to the accumulator and the display, then becomes the pending one.
 * entryState steers this: 0 means the next digit starts a new number, 1 that an operand is
 * present, 2 that an error blocks input until C. The sign is kept apart from the digits.
 */
#include "core/numerics/pocket_calculator.h"

#include "core/nuclei/kinematics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

void FormatCalculatorNumber(double x, char *text, bool *negative)
{
    char buffer[64];
    const bool exponent = !(std::fabs(x) <= 1e8 && std::fabs(x) >= 1e-8); // NaN too
    if (exponent) {
        std::snprintf(buffer, sizeof buffer, "%0.8e", x);
    } else {
        // Rounds to twelve decimals. From 2^52 upwards a double has no fractional part, so floor
        // is skipped there. The max below lets rounding only raise x: 2.9999999999999996 prints as
        // 3.
        double b = x * 1e12 + 0.5;
        if (std::fabs(b) < 4503599627370496.0) b = std::floor(b);
        std::snprintf(buffer, sizeof buffer, "%0.13f", std::max(x, b / 1e12));
    }
    const char *start = buffer;
    *negative = buffer[0] == '-';
    if (*negative) ++start;
    std::string s(start);
    // Stripping zeros stops at the decimal point, so those of the integer part survive:
    // 100.0000000000000 ends as 100.
    if (!exponent) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        // The rounding residue of the thirteenth decimal: "2.0000000000001".
        const size_t n = s.size();
        if (n >= 6 && s.back() != '.' && s.compare(n - 6, 5, "00000") == 0) {
            s.pop_back();
            while (!s.empty() && s.back() == '0') s.pop_back();
        }
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    if (s.size() > size_t(PocketCalculator::DisplayLength)) s.resize(PocketCalculator::DisplayLength);
    std::strcpy(text, s.c_str());
}

double PocketCalculator::DisplayValue() const
{
    const double v = std::atof(display);
    return negative ? -v : v;
}

QString PocketCalculator::DisplayText() const
{
    return QString(negative ? "-" : "") + QString::fromLatin1(display);
}

void PocketCalculator::StartEntry()
{
    entryState = 1;
    std::strcpy(display, "0");
    negative = false;
}

void PocketCalculator::SetError()
{
    entryState = 2;
    std::strcpy(display, "Error");
    negative = false;
}

// Leaves entryState alone; the caller decides whether the shown number is a finished result or an
// operand.
void PocketCalculator::Show(double x)
{
    FormatCalculatorNumber(x, display, &negative);
}

namespace {
// Code 13, the Enter key, behaves like '=': as a pending operator it computes nothing.
bool IsOperator(int c)
{
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '=' || c == '%' || c == 'X' || c == 13;
}
} // namespace

// Returns false for Escape (27) alone; ignored keys return true as well.
bool PocketCalculator::PressKey(int code)
{
    if (code == 27) return false;
    code = std::toupper(code);
    if (entryState == 2 && code != 'C') return true;
    // Both operands are read before a branch below rewrites the display.
    const double v = DisplayValue();
    const double A = accumulator;
    if (code >= '0' && code <= '9') {
        if (entryState == 0) StartEntry();
        // Drops a lone zero, so 0 then 5 reads 5 and not 05.
        if (std::strcmp(display, "0") == 0) display[0] = 0;
        const size_t n = std::strlen(display);
        if (n < size_t(DisplayLength)) {
            display[n] = char(code);
            display[n + 1] = 0;
        }
    } else if (code == '.') {
        if (entryState == 0) StartEntry();
        const size_t n = std::strlen(display);
        if (!std::strchr(display, '.') && n < size_t(DisplayLength)) {
            display[n] = '.';
            display[n + 1] = 0;
        }
    } else if (code == 8) {
        // After a result, backspace starts from 0 instead of trimming the result's digits.
        if (entryState == 0) StartEntry();
        const size_t n = std::strlen(display);
        if (n <= 1)
            std::strcpy(display, "0");
        else
            display[n - 1] = 0;
    } else if (code == 'C') {
        // The accumulator may stay stale: in state 0, or with '=' pending, the next operator
        // reloads it from the display.
        entryState = 0;
        std::strcpy(display, "0");
        negative = false;
        pending = '=';
    } else if (code == '_') {
        negative = !negative;
    } else if (IsOperator(code)) {
        // A second operator in a row only replaces the first: 5 + * 3 = gives 15.
        if (entryState == 0) {
            pending = char(code);
            accumulator = v;
        } else {
            entryState = 0;
            double w = v;
            // With + or - the percentage is taken of the accumulator: 200 + 10 % adds 20 and gives
            // 220, while 200 * 10 % multiplies by 0.1.
            if (code == '%') {
                if (pending == '*' || pending == '/')
                    w = v / 100;
                else if (pending == '+' || pending == '-')
                    w = v * A / 100;
            }
            bool computed = true, error = false;
            double r = 0;
            switch (pending) {
            case '*':
                r = A * w;
                break;
            case '+':
                r = A + w;
                break;
            case '-':
                r = A - w;
                break;
            case '/':
                if (w == 0)
                    error = true;
                else
                    r = A / w;
                break;
            case 'X':
                // The power goes through the logarithm, which needs a positive base: 2 X 3 gives
                // 8.
                if (A <= 0)
                    error = true;
                else
                    r = std::exp(std::log(A) * w);
                break;
            default:
                computed = false;
                break;
            }
            if (error) {
                SetError();
                pending = char(code);
                accumulator = DisplayValue(); // "Error" reads as 0
            } else if (!computed) {
                pending = char(code);
                accumulator = v;
            } else {
                // Keeps the unrounded result, so a chained operation does not start from the
                // shortened display text.
                accumulator = r;
                Show(r);
                // Logged before pending is overwritten, because the entry must name the operator
                // just applied.
                log << QString("%1 %2 %3").arg(A).arg(QChar(pending)).arg(w) << QString("Answer %1").arg(r);
                pending = char(code);
            }
        }
    } else {
        double r = 0, argument = v;
        bool ok = true, known = true;
        switch (code) {
        case 'Q':
            ok = v >= 0;
            if (ok) r = std::sqrt(v);
            break;
        case 'G':
            ok = v > 0;
            if (ok) r = std::log10(v);
            break;
        case 'N':
            ok = v > 0;
            if (ok) r = std::log(v);
            break;
        case 'E':
            r = std::exp(v);
            break;
        case 'I':
        case 'S':
        case 'T':
            if (angleMode == 0) argument = DegToRad(v);
            r = code == 'I' ? std::sin(argument) : code == 'S' ? std::cos(argument) : std::tan(argument);
            break;
        case 'A':
        case 'O':
            ok = v >= -1 && v <= 1;
            if (ok) {
                r = code == 'A' ? std::asin(v) : std::acos(v);
                if (angleMode == 0) r = RadToDeg(r);
            }
            break;
        case 'D':
            // D and R convert only when the current mode uses the other unit; otherwise the value
            // passes through unchanged.
            r = angleMode == 1 ? RadToDeg(v) : v;
            break;
        case 'R':
            r = angleMode == 0 ? DegToRad(v) : v;
            break;
        default:
            known = false;
            break;
        }
        if (!known) {
            // Any other key changes nothing.
        } else if (!ok) {
            SetError();
        } else {
            accumulator = r;
            log << QString("%1 '%2'").arg(argument).arg(QChar(code)) << QString("Answer %1").arg(r);
            Show(r);
            // Marks the result as an entered operand; with '=' pending, the next operator takes it
            // as its left side.
            entryState = 1;
            pending = '=';
        }
    }
    return true;
}
