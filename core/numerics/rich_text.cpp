/*
 * Converts labels between HTML and marked text by plain substring replacement, without parsing.
 * Toward marked text one ordered table does the work, and the tag stripper removes script and font
 * tags before passing its result through that table. Toward HTML each marker first becomes an
 * opening tag, and a second pass turns every other one into a closing tag.
 */
#include "core/numerics/rich_text.h"

#include <cstring>

QString StripScriptMarkersText(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('$'));
    out.remove(QLatin1Char('~'));
    return out;
}

QString StripScriptMarkers(const char *text)
{
    return StripScriptMarkersText(QString::fromLatin1(text ? text : ""));
}

QString HtmlToMarkedText(const QString &html)
{
    // Rows apply from top to bottom, so " </sup>" must stand before "</sup>" to take the blank
    // with it: "<sup>12 </sup>C" becomes "$12$C".
    static const char *const table[][2] = {
        {"<sup>", "$"},       {" </sup>", "$"},     {"</sup>", "$"},      {"<sub>", "~"},
        {" </sub>", "~"},     {"</sub>", "~"},      {"&rarr;", "->"},     {"&larr;", "<-"},
        {"&rArr;", "=>"},     {"&lArr;", "<="},     {"&gt;", ">"},        {"&lt;", "<"},
        {"&alpha;", "alpha"}, {"&gamma;", "gamma"}, {"&sigma;", "sigma"}, {"&beta;", "beta"},
        {"&mu;", "mk"},       {"&nbsp;", "  "},     {"<BR>", "\n"},       {"<br>", "\n"},
        {"<b>", ""},          {"</b>", ""},         {"<small>", ""},      {"</small>", ""}};
    QString out = html;
    for (const auto &row : table)
        out.replace(QLatin1String(row[0]), QLatin1String(row[1]), Qt::CaseSensitive);
    return out;
}

char *HtmlToMarkedChars(const char *html)
{
    const QByteArray utf8 = html ? HtmlToMarkedText(QString::fromLatin1(html)).toUtf8() : QByteArray("0");
    char *out = new char[utf8.size() + 1];
    // The extra byte copies the terminating zero that QByteArray keeps after its data.
    std::memcpy(out, utf8.constData(), utf8.size() + 1);
    return out;
}

QString StripHtmlTags(const QString &html)
{
    QString out = html;
    for (const char *tag : {"<sup>", " </sup>", "</sup>", "<sub>", " </sub>", "</sub>"})
        out.remove(QLatin1String(tag), Qt::CaseSensitive);
    for (;;) {
        const int start = out.indexOf(QLatin1String("<font"));
        if (start < 0) break;
        const int end = out.indexOf(QLatin1Char('>'), start + 4);
        // A font tag without ">" ends the loop; it would otherwise be found again forever.
        if (end < 0) break;
        out.remove(start, end - start + 1);
    }
    out.remove(QLatin1String("</font>"), Qt::CaseSensitive);
    return HtmlToMarkedText(out);
}

QString CloseAlternateTags(const QString &text, const QString &tag)
{
    QString out = text;
    int count = 0;
    for (int at = out.indexOf(tag); at >= 0; at = out.indexOf(tag, at + 1)) {
        // The altered tag no longer matches, so the search can resume just behind its "<". The tag
        // must begin with that one character.
        if (++count % 2 == 0) out.insert(at + 1, QLatin1Char('/'));
    }
    return out;
}

QString MarkedTextToHtml(const QString &marked)
{
    QString out = marked;
    // Arrows go before the single brackets, which would break them up, and brackets before the
    // markers, whose new tags would otherwise be escaped.
    out.replace(QLatin1String("->"), QLatin1String("&rarr;"));
    out.replace(QLatin1String("<-"), QLatin1String("&larr;"));
    out.replace(QLatin1String(">"), QLatin1String("&gt;"));
    out.replace(QLatin1String("<"), QLatin1String("&lt;"));
    out.replace(QLatin1String("$"), QLatin1String("<sup>"));
    out.replace(QLatin1String("~"), QLatin1String("<sub>"));
    out.replace(QLatin1String("\n"), QLatin1String("<BR>"));
    out = CloseAlternateTags(out, QStringLiteral("<sup>"));
    return CloseAlternateTags(out, QStringLiteral("<sub>"));
}
