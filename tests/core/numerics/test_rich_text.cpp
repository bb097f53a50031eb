/*
 * Checks the conversions between HTML labels and a plain notation in which $ encloses a
 * superscript and ~ a subscript. One marker both opens and closes, so the way back to HTML depends
 * on counting occurrences. The strippers drop the formatting and keep the text.
 */
#include "core/numerics/rich_text.h"

#include <gtest/gtest.h>

TEST(RichText, HtmlToMarkedAndBack)
{
    // The ampersand entity stays encoded while those for < and > are decoded; a blank ending a
    // superscript is dropped.
    struct Case
    {
        const char *html, *marked;
    } toMarked[] = {
        {"<sup>12</sup>C &rarr; p&nbsp;n", "$12$C -> p  n"},
        {"<sup>238</sup>U<sup>92+ </sup>", "$238$U$92+$"},
        {"E<sub>lab</sub> &gt; 5 &amp; &lt;1&gt;", "E~lab~ > 5 &amp; <1>"},
        {"<b>&alpha;</b>,&beta;,&gamma;,&sigma;,&mu;m<BR><small>x</small><br>",
         "alpha,beta,gamma,sigma,mkm\nx\n"},
        {"&lArr; &rArr; &larr;", "<= => <-"},
    };
    for (const Case &c : toMarked) EXPECT_EQ(HtmlToMarkedText(c.html), c.marked) << c.html;

    struct Back
    {
        const char *marked, *html;
    } toHtml[] = {
        {"$12$C -> ~a~", "<sup>12</sup>C &rarr; <sub>a</sub>"},
        {"x$2", "x<sup>2"}, // an odd marker stays open
        {"$1$$2$ ~a~<-b\n", "<sup>1</sup><sup>2</sup> <sub>a</sub>&larr;b<BR>"},
        {"a > b < c", "a &gt; b &lt; c"},
    };
    for (const Back &b : toHtml) EXPECT_EQ(MarkedTextToHtml(b.marked), b.html) << b.marked;
    // Round trip of a typical label.
    EXPECT_EQ(HtmlToMarkedText(MarkedTextToHtml("$58$Ni~28~ -> $56$Fe")), "$58$Ni~28~ -> $56$Fe");
    // Every second tag becomes a closing one, so the third stays open.
    EXPECT_EQ(CloseAlternateTags("<b>a<b>b<b>", "<b>"), "<b>a</b>b<b>");
}

TEST(RichText, StrippingAndCharacterForms)
{
    EXPECT_EQ(StripHtmlTags("<font color=red>B</font><sub>r</sub>"), "Br");
    EXPECT_EQ(StripHtmlTags("<font size=+1><b>Z</b></font>=<sup>9 </sup>&nbsp;"), "Z=9  ");
    EXPECT_EQ(StripHtmlTags("a<font color=red b"), "a<font color=red b"); // no closing ">"
    EXPECT_EQ(StripScriptMarkers("$12$C~6~"), "12C6");
    EXPECT_EQ(StripScriptMarkers(nullptr), "");
    EXPECT_EQ(StripScriptMarkersText("a$b~c"), "abc");

    // Null gives the text "0", and the caller frees the returned array with delete[].
    char *zero = HtmlToMarkedChars(nullptr);
    EXPECT_STREQ(zero, "0");
    delete[] zero;
    // Latin-1 in, UTF-8 out: "<sup>2</sup>" and a micro sign (0xB5).
    char *m = HtmlToMarkedChars("10<sup>2</sup> \xb5m");
    EXPECT_STREQ(m, "10$2$ \xc2\xb5m");
    delete[] m;
}
