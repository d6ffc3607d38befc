#pragma once

#include <cstddef>
#include <deque>

// The mean frame rate over a sliding window of frame times in ms.
class FpsWindow {
public:
    explicit FpsWindow(std::size_t length);

    void add(double frameMs);
    bool isFull() const { return m_frames.size() == m_length; }
    // 1000 divided by the mean frame time; 0 while no time above 0 is held.
    double rate() const;
    void clear();

private:
    std::size_t m_length;
    std::deque<double> m_frames;
    double m_sum = 0.0;
};
