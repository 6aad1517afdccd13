#pragma once

// The boundary between latinsquare-cli and the module that draws the power
// chart and the residual charts with the desktop program's chart code. The module pulls in Qt
// Widgets and Charts, so the tool loads it only for `power --chart`. Only C
// types cross: no exception and no library type may pass between two
// separately linked binaries.

#include <stddef.h>

extern "C" {

// One difference of a power study: the same fields as ls::PowerRow.
struct LsPowerChartRow {
    double dif;
    double pC;
    double pM;
    double pB;
    double pZ;
    double pF;
};

// Why the chart was not written. `error` is the errno value of a file that
// could not be created or written, with `operation` the ls::IoError
// operation; when `error` is 0, `message` says what went wrong instead.
struct LsPowerChartFailure {
    int operation;
    int error;
    char message[512];
};

// Draws the chart of `count` rows (with the F series when `classicalF` is
// not 0), encodes it as `format` ("SVG", "PDF",
// "PNG" or "BMP") and hands the bytes to `sink`, so the caller writes the
// file with the rest of its output. Returns 0 on success; otherwise fills `failure` (its `error`
// 0) and returns -1.
// Receives the encoded picture; `context` is the caller's.
typedef void (*LsChartBytes)(const char* bytes, size_t size, void* context);
typedef int (*LsEncodePowerChart)(const LsPowerChartRow* rows, size_t count, int classicalF, const char* format,
                                  LsChartBytes sink, void* context, LsPowerChartFailure* failure);

// One plot of an analysis of variance for the residual charts: the same
// fields as ls::app::ResidualPoint.
struct LsResidualPoint {
    double fitted;
    double residual;
    double standardized;
};


// Draws the normal Q-Q plot and the residuals against the fitted values of
// `count` plots side by side, encodes them as `format` ("SVG", "PDF", "PNG"
// or "BMP") and hands the bytes to `sink`. Returns 0 on success; otherwise
// fills `failure` (its `error` 0) and returns -1.
typedef int (*LsRenderResidualChart)(const LsResidualPoint* points, size_t count, const char* format,
                                     LsChartBytes sink, void* context, LsPowerChartFailure* failure);

// One line of a plan: a number of squares and the power of the F test there.
struct LsPlanChartPoint {
    int squares;
    double power;
};

// Draws the chart of a plan (power against the number of squares, the
// target power across), encodes it as `format` and hands the bytes to
// `sink`. Returns 0 on success; otherwise fills `failure` (its `error` 0)
// and returns -1.
typedef int (*LsEncodePlanChart)(const LsPlanChartPoint* points, size_t count, double targetPower,
                                 const char* format, LsChartBytes sink, void* context, LsPowerChartFailure* failure);

// Makes the module's charts speak `code` ("es" or "en"): their titles, axes
// and legends, as the desktop program's charts in that language. Charts drawn
// before the first call speak Spanish. Returns 0, or -1 for another code.
typedef int (*LsChartLanguage)(const char* code);

} // extern "C"

// The module's file and its entry point. The version in the name keeps a
// module from another build of this boundary from being called.
#define LS_POWER_CHART_MODULE_FILE "liblatinsquare_power_chart.so"
#define LS_ENCODE_POWER_CHART_ENTRY "latinsquare_encode_power_chart_v2"
#define LS_RESIDUAL_CHART_ENTRY "latinsquare_render_residual_chart_v1"
#define LS_ENCODE_PLAN_CHART_ENTRY "latinsquare_encode_plan_chart_v1"
#define LS_CHART_LANGUAGE_ENTRY "latinsquare_chart_language_v1"
