#pragma once

#include "core/summary/diagnostics.h"
#include "core/text/language.h"

#include <string>

namespace ls::cli {

// The residual charts of an analysis of variance, side by side, encoded as
// "SVG", "PDF", "PNG" or "BMP" by the chart module (loaded here, always
// offscreen). Throws ProgramError when the module cannot be loaded or
// cannot draw. Its texts are in `language`.
std::string EncodeResidualChart(const Diagnostics& diagnostics, const char* format, Language language);

} // namespace ls::cli
