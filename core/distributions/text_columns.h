// Text lines laid out in columns, as printf into fixed buffers of spaces would
// lay them, but in strings that grow with what they hold.
#pragma once

#include <cstddef>
#include <string>

// printf into a growing string.
std::string FormatText(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// line cut or padded with spaces to column, then text: the columns of a
// buffer of spaces overwritten from column on, the old text after it gone.
void PutAtColumn(std::string &line, std::size_t column, const std::string &text);
