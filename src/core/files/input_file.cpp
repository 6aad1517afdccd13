/*
 * Opens a path without waiting on it, sorts out folders and special files by their type, and reads
 * a regular file in chunks up to a limit. System failures leave as IoError with the errno of the
 * failed call.
 */
#include "core/files/input_file.h"

#include "core/files/io_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ls {

InputFile::InputFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw IoError(IoError::Operation::Open, path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // close may overwrite errno, so it is saved first.
        const int error = errno;
        ::close(fd);
        throw IoError(IoError::Operation::Open, path, error);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        // Opening a folder for reading succeeds, so it has to be refused by type.
        throw IoError(IoError::Operation::Read, path, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here the stream owns the descriptor, and fclose closes both.
    file_ = ::fdopen(fd, "rb");
    if (!file_) {
        const int error = errno;
        ::close(fd);
        throw IoError(IoError::Operation::Open, path, error);
    }
}

InputFile::~InputFile()
{
    if (file_)
        std::fclose(file_);
}

WholeFile ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes)
{
    const InputFile file(path);
    if (!file.IsRegular())
        return WholeFile::NotRegular;
    bytes.clear();
    char chunk[64 * 1024];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get())) {
        // Exactly `limit` bytes still pass; one more fills up to the limit and stops.
        if (bytes.size() + n > limit) {
            bytes.append(chunk, limit - bytes.size());
            return WholeFile::TooLarge;
        }
        bytes.append(chunk, n);
    }
    if (std::ferror(file.get()))
        throw IoError(IoError::Operation::Read, path, errno);
    return WholeFile::Read;
}

} // namespace ls
