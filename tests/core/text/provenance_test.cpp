/*
 * Checks the ISO time and the sentence made from a Provenance, and the stamp that an HTML page
 * carries when it is given one. The moments are fixed through At, so the expected texts do not
 * depend on the clock. The page test renders one document with and without a stamp, then cuts the
 * stamp out and expects the plain page back.
 */
#include "core/text/document.h"
#include "core/text/provenance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace ls {
namespace {

using std::chrono::sys_days;
using namespace std::chrono_literals;

Provenance At(sys_days day, std::chrono::seconds time, std::string version = "0.9.0")
{
    return {"latinsquare", std::move(version), std::chrono::system_clock::time_point(day) + time};
}

// The moment is UTC to the second, whatever the zone of the process, and
// a version left empty leaves the program's name alone.
TEST(Provenance, SaysTheProgramItsVersionAndTheMomentInUtc)
{
    // The last second of a year would show a slip into the next day, and midnight on a leap day a
    // lost leading zero.
    const struct {
        Provenance provenance;
        const char* iso;
        const char* spanish;
        const char* english;
    } cases[] = {
        {At(sys_days(std::chrono::year(2027) / 1 / 4), 15h + 30min + 12s), "2027-01-04T15:30:12Z",
         "Generado por latinsquare 0.9.0 el 2027-01-04 a las 15:30:12 UTC.",
         "Made by latinsquare 0.9.0 on 2027-01-04 at 15:30:12 UTC."},
        {At(sys_days(std::chrono::year(2026) / 12 / 31), 23h + 59min + 59s), "2026-12-31T23:59:59Z",
         "Generado por latinsquare 0.9.0 el 2026-12-31 a las 23:59:59 UTC.",
         "Made by latinsquare 0.9.0 on 2026-12-31 at 23:59:59 UTC."},
        {At(sys_days(std::chrono::year(2028) / 2 / 29), 0s, ""), "2028-02-29T00:00:00Z",
         "Generado por latinsquare el 2028-02-29 a las 00:00:00 UTC.",
         "Made by latinsquare on 2028-02-29 at 00:00:00 UTC."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iso);
        EXPECT_EQ(IsoTime(c.provenance), c.iso);
        EXPECT_EQ(ProvenanceLine(c.provenance, Language::Spanish), c.spanish);
        EXPECT_EQ(ProvenanceLine(c.provenance, Language::English), c.english);
    }
}

// A page with a provenance names the program and the moment in its head and
// ends with the sentence; without one it is the page as before, byte for byte.
TEST(Provenance, AnHtmlPageCarriesItOnlyWhenGiven)
{
    const Document document = {Heading("Resumen"), Paragraphs({"Una línea."})};
    const Provenance provenance = At(sys_days(std::chrono::year(2027) / 1 / 4), 9h + 5min);
    const std::string plain = HtmlPage("Análisis - a<b.csv", document);
    const std::string stamped = HtmlPage("Análisis - a<b.csv", document, Language::Spanish, &provenance);
    // Neither word stands in the title or the document, so a match would mean the page wrote it by
    // itself.
    EXPECT_EQ(plain.find("generator"), std::string::npos);
    EXPECT_EQ(plain.find("Generado"), std::string::npos);

    const std::size_t head = stamped.find("</head>");
    const std::size_t generator = stamped.find("<meta name=\"generator\" content=\"latinsquare 0.9.0\">");
    const std::size_t created = stamped.find("<meta name=\"dcterms.created\" content=\"2027-01-04T09:05:00Z\">");
    // These must stop the test on failure: the positions serve as erase offsets below, where npos
    // would throw or cut away the rest of the page.
    ASSERT_NE(generator, std::string::npos);
    ASSERT_NE(created, std::string::npos);
    EXPECT_LT(generator, head);
    EXPECT_LT(created, head);
    const std::string footer = "<footer><p>Generado por latinsquare 0.9.0 el 2027-01-04 a las 09:05:00 UTC.</p></footer>\n"
                               "</body>\n</html>\n";
    // The subtraction on the next line is unsigned and would wrap for a page shorter than the
    // footer.
    ASSERT_GE(stamped.size(), footer.size());
    EXPECT_EQ(stamped.substr(stamped.size() - footer.size()), footer);

    // Take the stamp away and the page is the plain one.
    std::string unstamped = stamped;
    // The footer goes first because cutting at the end leaves the offsets in the head valid. The
    // closing body and html tags belong to the plain page too, so they stay.
    unstamped.erase(unstamped.size() - footer.size(), footer.size() - std::string("</body>\n</html>\n").size());
    // Cuts from the generator tag up to the created tag, which needs the generator tag to come
    // first.
    unstamped.erase(generator, created - generator);
    // The cut above moved the created tag, so its old offset no longer holds and it is looked up
    // again.
    const std::size_t createdNow = unstamped.find("<meta name=\"dcterms.created\"");
    unstamped.erase(createdNow, unstamped.find('\n', createdNow) + 1 - createdNow);
    EXPECT_EQ(unstamped, plain);

    const std::string english = HtmlPage("Report", document, Language::English, &provenance);
    EXPECT_NE(english.find("<footer><p>Made by latinsquare 0.9.0 on 2027-01-04 at 09:05:00 UTC.</p></footer>"),
              std::string::npos);
}

} // namespace
} // namespace ls
