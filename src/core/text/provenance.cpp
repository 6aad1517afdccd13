/*
 * Writes who made a report and when. The time texts go through Utc, which breaks the moment down
 * without the local time zone, and Printed, which formats it.
 */
#include "core/text/provenance.h"

#include "core/text/catalogue.h"

#include <cstdio>
#include <ctime>

namespace ls {

namespace {

std::tm Utc(const Provenance& provenance)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(provenance.when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return utc;
}

std::string Printed(const char* format, const std::tm& utc)
{
    // strftime returns 0 when the text does not fit, which would leave an empty string; the
    // longest format here needs 20 characters and a terminator.
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, format, &utc);
    return std::string(text, length);
}

} // namespace

std::string ProgramAndVersion(const Provenance& provenance)
{
    return provenance.version.empty() ? provenance.program : provenance.program + " " + provenance.version;
}

std::string IsoTime(const Provenance& provenance)
{
    return Printed("%Y-%m-%dT%H:%M:%SZ", Utc(provenance));
}

std::string ProvenanceLine(const Provenance& provenance, Language language)
{
    const std::tm utc = Utc(provenance);
    return Say(language, "Generado por {} el {} a las {} UTC.",
               {ProgramAndVersion(provenance), Printed("%Y-%m-%d", utc), Printed("%H:%M:%S", utc)});
}

} // namespace ls
