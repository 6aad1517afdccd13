#pragma once

#include <string>
#include <vector>

namespace ls {

// Writes `bytes` to a temporary file in the target's folder and renames it
// over the target once everything is on disk, so a failed write never
// damages an existing file. Throws IoError naming the target.
void WriteFileReplacing(const std::string& path, const std::string& bytes);

// Lines (UTF-8) as a Windows-1252 text file, CR LF after every line.
std::string TextFileBytes(const std::vector<std::string>& lines);
void WriteTextFile(const std::string& path, const std::vector<std::string>& lines);

} // namespace ls
