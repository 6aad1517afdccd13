#pragma once

// Which program made a saved report, and when: what a report kept beside a
// paper (its supplementary file) must say so that a reader can tell which
// version computed its figures.

#include "core/text/language.h"

#include <chrono>
#include <string>

namespace ls {

struct Provenance {
    std::string program; // "latinsquare"
    std::string version; // "0.9.0"
    std::chrono::system_clock::time_point when;
};

// "latinsquare 0.9.0".
std::string ProgramAndVersion(const Provenance& provenance);
// The moment in UTC, to the second, as ISO 8601 writes it: "2027-01-04T15:30:12Z".
std::string IsoTime(const Provenance& provenance);
// The sentence a report ends with: "Generado por latinsquare 0.9.0 el
// 2027-01-04 a las 15:30:12 UTC." (UTC, so that it reads alike wherever the
// file is opened).
std::string ProvenanceLine(const Provenance& provenance, Language language);

} // namespace ls
