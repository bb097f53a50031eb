/*
 * Measures formatted text before writing it, so no fixed buffer limits its length, and places
 * strings at columns.
 */
#include "core/distributions/text_columns.h"

#include <cstdarg>
#include <cstdio>

std::string FormatText(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring call uses up args; the writing call needs this copy.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(size > 0 ? std::size_t(size) : 0, '\0');
    if (size > 0) std::vsnprintf(&text[0], std::size_t(size) + 1, format, again);
    va_end(again);
    return text;
}

void PutAtColumn(std::string &line, std::size_t column, const std::string &text)
{
    line.resize(column, ' ');
    line += text;
}
