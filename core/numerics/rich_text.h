// Labels in two forms: HTML (tags "<sup>", "<sub>", "<b>", "<small>", font
// tags and named entities) for rich-text widgets and reports, and marked
// text, plain text in which a pair of "$" encloses superscript and a pair of
// "~" subscript, which the plot window paints character by character. This
// file converts between the two and strips markup.
#pragma once

#include <QString>

// A copy without any "$" or "~".
QString StripScriptMarkers(const char *text);
QString StripScriptMarkersText(const QString &text);
// HTML -> marked text: scripts to "$"/"~", arrows and entities to plain
// text, line breaks to newlines, bold and small tags removed.
QString HtmlToMarkedText(const QString &html);
// The same for a Latin-1 string; returns a new[] array with the UTF-8 result
// (the caller delete[]s it); a null input gives "0".
char *HtmlToMarkedChars(const char *html);
// Removes script and font tags, then converts as HtmlToMarkedText.
QString StripHtmlTags(const QString &html);
// Marked text -> HTML; an odd last marker leaves its tag open.
QString MarkedTextToHtml(const QString &marked);
// Every second occurrence of tag (the 2nd, 4th, ...) becomes its closing tag.
QString CloseAlternateTags(const QString &text, const QString &tag);
