/*
 * Supplies the exact null distributions of two statistics, keeping the costly order 4 tables both
 * in memory and in a cache file. A request for order 4 looks first in a process-wide map, then in
 * the file, and only then builds the tables and tries to save them; other orders are computed
 * directly. The file is a convenience: one that is missing, damaged or in another format leads to
 * a rebuild, not an error. Writer and parser must agree byte for byte on header, entries and
 * closing checksum.
 */
#include "core/exact/exact_cache.h"

#include "core/files/input_file.h"
#include "core/files/io_error.h"
#include "core/parallel/cores.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"
#include "core/files/text_file.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace ls {

namespace {

// Exactly eight characters with no terminating null, so it must be handled with its size, never as
// a C string.
constexpr char kMagic[8] = {'L', 'S', 'Q', 'E', 'X', 'C', 'T', '4'};
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kSize = 4;
// 8 bytes of magic, 4 each for version and size, 8 for the total and 4 for each of the two entry
// counts: 32. The parser's fixed offsets 8, 12, 16, 24 and 28 follow from this order.
constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kEntryBytes = 16;
constexpr std::size_t kChecksumBytes = 8;
// Far above the few thousand values either statistic takes.
constexpr std::uint32_t kMostEntries = 1u << 20;

// FNV-1a, 64 bits: catches a damaged or cut file, not a forged one.
std::uint64_t Checksum(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Appends the value's bytes as they lie in memory, so the file has the byte order of the machine
// that wrote it.
template <class T>
void Put(std::string& bytes, T value)
{
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
}

// Copying rather than casting a pointer keeps reads valid at unaligned offsets. The range is not
// checked: callers must first know that offset + sizeof(T) lies within the bytes.
template <class T>
T Get(std::string_view bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

void PutCounts(std::string& bytes, const ExactCounts& counts)
{
    for (std::size_t k = 0; k < counts.value.size(); ++k) {
        Put(bytes, counts.value[k]);
        Put(bytes, counts.count[k]);
    }
}

// Reads `entries` entries at `offset` and checks they form a distribution
// of `total` sequences.
std::optional<ExactCounts> GetCounts(std::string_view bytes, std::size_t offset, std::uint32_t entries,
                                     std::uint64_t total)
{
    ExactCounts counts;
    counts.total = total;
    std::uint64_t sum = 0;
    for (std::uint32_t k = 0; k < entries; ++k, offset += kEntryBytes) {
        const double value = Get<double>(bytes, offset);
        const std::uint64_t count = Get<std::uint64_t>(bytes, offset + 8);
        // Values must rise strictly, which rules out duplicates as well as disorder.
        if (!std::isfinite(value) || (!counts.value.empty() && !(value > counts.value.back())))
            return std::nullopt;
        // Since sum never exceeds total, the subtraction cannot wrap, whereas adding first could
        // overflow. With total 10 and sum 7, a count of 4 is refused because only 3 remain.
        if (count == 0 || count > total - sum)
            return std::nullopt;
        sum += count;
        counts.value.push_back(value);
        counts.count.push_back(count);
    }
    // A shortfall is refused too, including an empty list when the total is not 0.
    if (sum != total)
        return std::nullopt;
    return counts;
}

// The cache file's bytes, or nothing when it is missing, unreadable, not a
// regular file or larger than any sound cache.
std::optional<std::string> ReadFile(const std::string& path)
{
    // Room for both tables at their largest permitted length, so an oversized file is turned away
    // by the reader's limit.
    constexpr std::size_t kMostBytes = kHeaderBytes + 2 * std::size_t{kMostEntries} * kEntryBytes + kChecksumBytes;
    std::string bytes;
    try {
        if (ReadWholeFile(path, kMostBytes, bytes) != WholeFile::Read)
            return std::nullopt;
    } catch (const IoError&) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

void WriteExactCache(const std::string& cacheFolder, const ExactTablesFour& tables)
{
    const std::string path = ExactCachePath(cacheFolder);
    // Anything but a regular file at the cache path is left alone, as the
    // reader leaves it. The write itself only renames a new file into
    // place: a pipe put there after this look is replaced, never opened,
    // so the save cannot wait for a reader.
    std::error_code ignored;
    // The status is that of the path itself, not of a link's target, so a symbolic link also
    // counts as something other than a regular file.
    const auto status = std::filesystem::symlink_status(path, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return;
    try {
        std::filesystem::create_directories(cacheFolder, ignored);
        ReplaceByRename(path, ExactCacheBytes(tables));
    } catch (const IoError&) {
        // A folder that cannot be written only costs a build next time.
    }
}

std::string ExactCacheBytes(const ExactTablesFour& tables)
{
    std::string bytes(kMagic, sizeof kMagic);
    Put(bytes, kVersion);
    Put(bytes, kSize);
    Put(bytes, tables.c.total);
    Put(bytes, static_cast<std::uint32_t>(tables.c.value.size()));
    Put(bytes, static_cast<std::uint32_t>(tables.m.value.size()));
    PutCounts(bytes, tables.c);
    PutCounts(bytes, tables.m);
    // The checksum is computed before its own bytes are appended, so it covers exactly what
    // precedes it, as the parser expects.
    Put(bytes, Checksum(bytes));
    return bytes;
}

std::optional<ExactTablesFour> ParseExactCache(std::string_view bytes)
{
    // The size test comes first because the comparison and the header reads below rely on those
    // bytes being there.
    if (bytes.size() < kHeaderBytes + kChecksumBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    if (Get<std::uint32_t>(bytes, 8) != kVersion || Get<std::uint32_t>(bytes, 12) != kSize)
        return std::nullopt;
    const std::uint64_t total = Get<std::uint64_t>(bytes, 16);
    const std::uint32_t entriesC = Get<std::uint32_t>(bytes, 24);
    const std::uint32_t entriesM = Get<std::uint32_t>(bytes, 28);
    // The entry counts are bounded before they enter the size arithmetic, and the total must be
    // the known number of sequences.
    if (total != kSequencesFour || entriesC > kMostEntries || entriesM > kMostEntries)
        return std::nullopt;
    const std::size_t body = kHeaderBytes + (std::size_t{entriesC} + entriesM) * kEntryBytes;
    // The length must match exactly, so trailing bytes are refused as well as a cut file; only
    // then is the checksum read at the end of the body.
    if (bytes.size() != body + kChecksumBytes || Get<std::uint64_t>(bytes, body) != Checksum(bytes.substr(0, body)))
        return std::nullopt;
    auto c = GetCounts(bytes, kHeaderBytes, entriesC, total);
    auto m = GetCounts(bytes, kHeaderBytes + std::size_t{entriesC} * kEntryBytes, entriesM, total);
    if (!c || !m)
        return std::nullopt;
    return ExactTablesFour{std::move(*c), std::move(*m)};
}

std::string UserCacheFolder()
{
    // Relative values are to be ignored, as the XDG rules ask.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/latinsquare";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.cache/latinsquare";
    // An empty folder name means no caching on disk: the tables are neither looked for nor saved.
    return {};
}

std::string ExactCachePath(const std::string& cacheFolder) { return cacheFolder + "/exact-4x4.bin"; }

ExactTablesFour LoadOrBuildExactTablesFour(const std::string& cacheFolder, const Progress& progress)
{
    // Failure at either step falls through to the build, whose result then replaces the unusable
    // file where the folder can be written.
    if (!cacheFolder.empty())
        if (const auto bytes = ReadFile(ExactCachePath(cacheFolder)))
            if (auto tables = ParseExactCache(*bytes))
                return std::move(*tables);
    ExactTablesFour tables = BuildExactTablesFour(AvailableCores(), progress);
    if (!cacheFolder.empty())
        WriteExactCache(cacheFolder, tables);
    return tables;
}

// The lock is held through loading or building, so simultaneous callers share one build, and a
// call for another folder waits as well. If the build throws, nothing is inserted and the next
// call tries again. Entries are never erased and map nodes do not move, so the returned reference
// stays valid while the map exists.
const ExactTablesFour& SharedExactTablesFour(const std::string& cacheFolder, const Progress& progress)
{
    static std::mutex mutex;
    static std::map<std::string, ExactTablesFour> loaded;
    const std::lock_guard lock(mutex);
    auto at = loaded.find(cacheFolder);
    if (at == loaded.end())
        at = loaded.emplace(cacheFolder, LoadOrBuildExactTablesFour(cacheFolder, progress)).first;
    return at->second;
}

ExactDistribution ExactNullDistribution(char statistic, int n, const std::string& cacheFolder,
                                        const Progress& progress)
{
    if (n == 4) {
        const ExactTablesFour& tables = SharedExactTablesFour(cacheFolder, progress);
        // Any character other than 'C' selects the M table, here and in the computation below.
        return (statistic == 'C' ? tables.c : tables.m).Distribution();
    }
    // Neither the cache folder nor the progress is used for these orders.
    return MergedExactDistribution(statistic == 'C' ? SequenceC : SequenceM, n);
}

} // namespace ls
