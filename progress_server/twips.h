#pragma once

#include <QRect>
#include <QWidget>
#include <cmath>

namespace velmora::progress_server::twips {

// The window layouts are given in twips; Qt works in pixels. Every conversion goes through here
// so a layout reads like its table and rounds the same way everywhere.
inline constexpr int kPerPixel = 15;

inline int ToPixels(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kPerPixel));
}

inline int FromPixels(int pixels) {
    return pixels * kPerPixel;
}

inline QRect Rect(int left, int top, int width, int height) {
    return QRect(ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height));
}

inline void Place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(Rect(left, top, width, height));
}

}  // namespace velmora::progress_server::twips
