#pragma once

#include <QString>
#include <functional>

// Times `work` and prints the figure against a target in milliseconds (0: none).
using BenchReport =
    std::function<void(const QString& name, const std::function<void()>& work, double targetMs)>;

// Composing one frame of a show: each transition, a zoom frame and a pan frame, at
// 1920 x 1080 and 3840 x 2160.
void BenchShowFrames(const BenchReport& report);
