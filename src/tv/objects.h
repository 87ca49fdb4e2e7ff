/*
 * Value types for cell geometry. The TRect operations change the rectangle in place and return
 * *this, so calls can be chained.
 */
#pragma once
/// Points and rectangles in cell coordinates. A rectangle runs from `a`
/// (inclusive) to `b` (exclusive), so its width is b.x - a.x.

#include <algorithm>
#include <ostream>

namespace korvan {

struct TPoint {
    int x = 0;
    int y = 0;
    TPoint& operator+=(const TPoint& p) { x += p.x; y += p.y; return *this; }
    TPoint& operator-=(const TPoint& p) { x -= p.x; y -= p.y; return *this; }
    friend TPoint operator+(TPoint a, const TPoint& b) { return a += b; }
    friend TPoint operator-(TPoint a, const TPoint& b) { return a -= b; }
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    TPoint a, b;
    TRect() = default;
    TRect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
    TRect(TPoint p1, TPoint p2) : a(p1), b(p2) {}

    TRect& move(int dx, int dy) { a.x += dx; a.y += dy; b.x += dx; b.y += dy; return *this; }
    // Each side moves by the amount given, so the width grows by 2*dx: (2,2,10,5).grow(1,1)
    // becomes (1,1,11,6). Negative values shrink the rectangle.
    TRect& grow(int dx, int dy) { a.x -= dx; a.y -= dy; b.x += dx; b.y += dy; return *this; }
    // Rectangles that do not overlap leave a >= b here, which empty() detects.
    TRect& intersect(const TRect& r) {
        a.x = std::max(a.x, r.a.x); a.y = std::max(a.y, r.a.y);
        b.x = std::min(b.x, r.b.x); b.y = std::min(b.y, r.b.y);
        return *this;
    }
    // The result is the bounding box, so it also covers any gap between the two rectangles.
    TRect& unite(const TRect& r) {
        a.x = std::min(a.x, r.a.x); a.y = std::min(a.y, r.a.y);
        b.x = std::max(b.x, r.b.x); b.y = std::max(b.y, r.b.y);
        return *this;
    }
    bool contains(const TPoint& p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
    bool empty() const { return a.x >= b.x || a.y >= b.y; }
    int width() const { return b.x - a.x; }
    int height() const { return b.y - a.y; }
    bool operator==(const TRect&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TPoint& p) {
    return os << "(" << p.x << "," << p.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const TRect& r) {
    // Printed as "[(1,2)-(3,4))", so the closing ")" shows that b is excluded.
    return os << "[" << r.a << "-" << r.b << ")";
}

}  // namespace korvan
