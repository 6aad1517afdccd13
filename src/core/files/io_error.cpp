/*
 * Turns a failed file operation and its errno into one English message, kept beside the raw parts.
 */
#include "core/files/io_error.h"

#include <cstring>

namespace ls {

namespace {
std::string Describe(IoError::Operation operation, const std::string& path, int error)
{
    // Stands for an operation value outside the enum.
    const char* verb = "access";
    switch (operation) {
    case IoError::Operation::Open: verb = "open"; break;
    case IoError::Operation::Create: verb = "create"; break;
    case IoError::Operation::Read: verb = "read"; break;
    case IoError::Operation::Write: verb = "write"; break;
    case IoError::Operation::Rename: verb = "replace"; break;
    }
    return std::string("cannot ") + verb + " '" + path + "': " + std::strerror(error);
}
} // namespace

// The base is initialised before the members, so Describe reads the path before it is moved.
IoError::IoError(Operation operation, std::string path, int error)
    : std::runtime_error(Describe(operation, path, error)), operation_(operation), path_(std::move(path)), error_(error)
{
}

} // namespace ls
