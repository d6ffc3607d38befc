/*
 * Averages the latest frame times, dropping the oldest once the window is full.
 */
#include "framework/shell/FpsWindow.hpp"

#include <algorithm>
#include <numeric>

// A length of 0 is raised to 1, so a window can always hold a value.
FpsWindow::FpsWindow(std::size_t length)
    : m_length(std::max<std::size_t>(1, length))
{
}

void FpsWindow::add(double frameMs)
{
    m_frames.push_back(frameMs);
    if (m_frames.size() > m_length) {
        m_frames.pop_front();
    }
    // Summed afresh so that rounding does not drift over a long run.
    m_sum = std::accumulate(m_frames.begin(), m_frames.end(), 0.0);
}

double FpsWindow::rate() const
{
    // Also keeps the division below away from zero. Times of 20 and 30 ms have a mean of 25 and
    // give 40.
    if (m_frames.empty() || !(m_sum > 0.0)) {
        return 0.0;
    }
    return 1000.0 / (m_sum / static_cast<double>(m_frames.size()));
}

void FpsWindow::clear()
{
    m_frames.clear();
    m_sum = 0.0;
}
