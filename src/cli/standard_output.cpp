/*
 * Gathers output in a fixed buffer and writes it out when it is full, flushed or destroyed; after
 * one failure, later output is discarded.
 */
#include "cli/standard_output.h"

#include <cerrno>
#include <unistd.h>

namespace ls::cli {

StandardOutput::StandardOutput(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }

StandardOutput::~StandardOutput() { sync(); }

StandardOutput::int_type StandardOutput::overflow(int_type c)
{
    if (sync() != 0)
        return traits_type::eof();
    // sync has just emptied the buffer, so the character fits.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int StandardOutput::sync()
{
    const char* next = pbase();
    while (next < pptr() && error_ == 0) {
        // A short write continues from next; EINTR simply tries again.
        const ssize_t n = ::write(fd_, next, static_cast<std::size_t>(pptr() - next));
        if (n >= 0)
            next += n;
        else if (errno != EINTR)
            error_ = errno;
    }
    // What could not be written is dropped: the stream has failed for good.
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_ == 0 ? 0 : -1;
}

} // namespace ls::cli
