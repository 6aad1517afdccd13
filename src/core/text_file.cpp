/*
 * Writes whole files by way of a temporary that is renamed over the target, and encodes report
 * lines for that path. WriteTextFile builds all the bytes first, so a failure while encoding
 * happens before the disk is touched. Until the rename succeeds, the destructor of TemporaryFile
 * closes and deletes what was created, whichever step throws.
 */
#include "core/text_file.h"

#include "core/codepage.h"
#include "core/io_error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ls {

namespace {

// "dos.csv" gives ".", "/dos.csv" gives "/" and "/tmp/dos.csv" gives "/tmp".
std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Removes the temporary unless it was renamed into place.
struct TemporaryFile {
    std::string path;
    int fd = -1;
    bool kept = false;
    ~TemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!kept && !path.empty())
            ::unlink(path.c_str());
    }
};

} // namespace

void WriteFileReplacing(const std::string& path, const std::string& bytes)
{
    const std::string folder = FolderOf(path);
    TemporaryFile temp;
    std::string pattern = folder + "/.latinsquare-XXXXXX";
    temp.fd = ::mkstemp(pattern.data());
    if (temp.fd < 0)
        throw IoError(IoError::Operation::Create, path, errno);
    temp.path = pattern;

    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat existing {};
    // The mask can only be read by setting it, so it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // mkstemp creates the file for its owner alone, so the mode has to be set explicitly.
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : (0666 & ~mask);
    ::fchmod(temp.fd, mode);

    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(temp.fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw IoError(IoError::Operation::Write, path, errno);
        }
        // A write may take only part of the bytes; the loop continues from there.
        written += static_cast<std::size_t>(n);
    }
    // EINVAL means that the file does not support syncing, which is not a failed write.
    if (::fsync(temp.fd) != 0 && errno != EINVAL)
        throw IoError(IoError::Operation::Write, path, errno);
    const int fd = temp.fd;
    // Cleared before closing, so that the destructor cannot close the same descriptor again when
    // close reports an error.
    temp.fd = -1;
    if (::close(fd) != 0)
        throw IoError(IoError::Operation::Write, path, errno);
    if (::rename(temp.path.c_str(), path.c_str()) != 0)
        throw IoError(IoError::Operation::Rename, path, errno);
    temp.kept = true;
}

std::string TextFileBytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines) {
        bytes += Utf8ToCp1252(line);
        bytes += "\r\n";
    }
    return bytes;
}

void WriteTextFile(const std::string& path, const std::vector<std::string>& lines)
{
    WriteFileReplacing(path, TextFileBytes(lines));
}

} // namespace ls
