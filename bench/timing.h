#pragma once

#include <chrono>

// Wall-clock seconds that run() takes, on the steady clock so that a change
// of the system time cannot show up as a figure.
template <class Run>
double Seconds(Run run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
