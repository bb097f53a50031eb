// Every text-token reader on arbitrary bytes. The input is one line (made
// NUL-terminated); each reader walks it token by token as the data-file
// readers do, with the buffer sizes their contracts state.
#include "fuzz_support.h"

#include "core/distributions/text_tokens.h"

#include <cstring>
#include <vector>

namespace {

template <typename T, typename Reader> void WalkLine(const char *line, Reader read)
{
    T value{};
    // Each read consumes at least one character or ends the walk.
    for (const char *p = line; p;) {
        const char *next = read(value, p);
        if (next == p) break;
        p = next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<char> line(data, data + size);
    line.push_back('\0');
    const char *text = line.data();

    WalkLine<int32_t>(text, [](int32_t &v, const char *p) { return ReadIntToken(v, p); });
    WalkLine<int16_t>(text, [](int16_t &v, const char *p) { return ReadShortToken(v, p); });
    WalkLine<double>(text, [](double &v, const char *p) { return ReadDoubleToken(v, p); });
    WalkLine<float>(text, [](float &v, const char *p) { return ReadFloatToken(v, p); });
    for (const char *p = NextToken(text); p; p = NextToken(TokenEnd(p))) {
    }
    (void)FindInLine(text, ',');
    (void)FindLineEnd(text);
    (void)FindFieldEnd(text);
    (void)MarkupWidthCorrection(text);

    // Word tokens with a few buffer lengths: the buffer holds max + 2 bytes.
    for (int max : {0, 1, 7, 30}) {
        std::vector<char> word(size_t(max) + 2);
        for (const char *p = text; p;) {
            const char *next = ReadWordToken(word.data(), p, max);
            if (next == p) break;
            p = next;
        }
    }

    // Quoted texts: the buffer holds 100 bytes; the reader writes into the line.
    {
        std::vector<char> copy(line);
        char buffer[100];
        for (char *p = copy.data(); p;) p = ReadQuotedToken(buffer, p, true);
        (void)ReadQuotedToken(buffer, line.data(), false);
    }

    // In-place editors on their own copies. Exponent padding adds at most two
    // characters per "e-"/"e+" pair and pass.
    {
        std::vector<char> copy(line);
        (void)TrimSpaces(copy.data(), true);
        copy = line;
        (void)TrimSpaces(copy.data(), false);
        std::vector<char> out(line.size());
        StripMarkup(out.data(), text);
        copy = line;
        TrimNumberText(copy.data(), ' ');
        std::vector<char> padded(4 * line.size() + 8);
        std::memcpy(padded.data(), text, line.size());
        PadExponentZero(padded.data(), true);
    }

    // The number text of a value read from the line.
    double x = 0;
    ReadDoubleToken(x, text);
    (void)numberZero(x, 'f', 3, 10);
    (void)numberZero(x, 'g', 4, 10);
    (void)NumberTextExp(x, 3, true);
    return 0;
}
