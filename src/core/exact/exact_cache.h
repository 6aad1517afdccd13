#pragma once

#include "core/exact/exact_four.h"

#include <optional>
#include <string>
#include <string_view>

namespace ls {

// The exact tables of the 4 x 4 square as cache file bytes: a magic text,
// a version, the size, the counts of both statistics and a checksum.
std::string ExactCacheBytes(const ExactTablesFour& tables);

// The tables held by cache bytes, or nothing when they are not a sound
// cache: wrong magic, version, size or checksum, values out of order, or
// counts that do not add up to every sequence.
std::optional<ExactTablesFour> ParseExactCache(std::string_view bytes);

// The cache file's name inside the user's cache folder.
std::string ExactCachePath(const std::string& cacheFolder);

// Where both programs keep what they compute once for later runs (the exact
// tables of size 4): $XDG_CACHE_HOME/latinsquare, else ~/.cache/latinsquare;
// empty when neither is known.
std::string UserCacheFolder();

// Writes the cache of the tables into the folder unless something other
// than a regular file stands at its path; never waits, never fails (a cache
// that cannot be written costs a build next time).
void WriteExactCache(const std::string& cacheFolder, const ExactTablesFour& tables);

// Reads the tables from the cache folder; when the file is missing,
// unreadable or damaged, builds them and writes the cache anew (a cache that
// cannot be written is not an error). Anything but a regular file at the
// cache path is neither read nor written: the tables are built each time.
// An empty folder means no cache. A build reports through `progress`; one
// it stops throws Cancelled and writes no cache.
ExactTablesFour LoadOrBuildExactTablesFour(const std::string& cacheFolder, const Progress& progress = {});

// The same, once per process and folder: later calls return the first
// result for that folder. A stopped build leaves nothing behind, so the
// next call builds again.
const ExactTablesFour& SharedExactTablesFour(const std::string& cacheFolder, const Progress& progress = {});

// The exact null distribution of C (statistic 'C') or M ('M') for squares
// of size 2 to 4; size 4 through the shared tables above.
ExactDistribution ExactNullDistribution(char statistic, int n, const std::string& cacheFolder,
                                        const Progress& progress = {});

} // namespace ls
