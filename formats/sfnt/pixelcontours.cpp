#include "formats/sfnt/pixelcontours.h"

#include <array>

namespace glyph {

namespace {

// Directions of a unit edge, clockwise: turning right is the next one.
enum Direction : uint8_t { kRight, kDown, kLeft, kUp };

struct Edge {
    int32_t from, to;  // corner numbers
    Direction direction;
    bool used = false;
};

// Every unit edge between an ink pixel and a blank one (or the cell's
// border), running clockwise around the ink, and each corner's outgoing
// edges: two where ink pixels meet only at that corner, else none or one.
class EdgeGraph {
public:
    explicit EdgeGraph(const TCharMatrix& matrix)
        : rows_(int32_t(matrix.size())), columns_(rows_ ? int32_t(matrix[0].size()) : 0),
          outgoing_(size_t(rows_ + 1) * size_t(columns_ + 1), {-1, -1}) {
        const auto ink = [&](int32_t row, int32_t column) {
            return row >= 0 && row < rows_ && column >= 0 && column < columns_ && matrix[size_t(row)][size_t(column)];
        };
        for (int32_t row = 0; row < rows_; ++row)
            for (int32_t x = 0; x < columns_; ++x) {
                if (!ink(row, x)) continue;
                const int32_t top = rows_ - row, bottom = top - 1;
                if (!ink(row - 1, x)) add({x, top}, {x + 1, top}, kRight);
                if (!ink(row, x + 1)) add({x + 1, top}, {x + 1, bottom}, kDown);
                if (!ink(row + 1, x)) add({x + 1, bottom}, {x, bottom}, kLeft);
                if (!ink(row, x - 1)) add({x, bottom}, {x, top}, kUp);
            }
    }

    std::vector<Edge>& edges() { return edges_; }
    GridPoint pointOf(int32_t corner) const { return {corner % (columns_ + 1), corner / (columns_ + 1)}; }
    size_t cornerCount() const { return outgoing_.size(); }

    // The unused edge leaving `corner` after arriving in `direction`, or -1.
    // Of two, the right turn: it keeps to the pixel the contour came along,
    // so pixels meeting at a corner are traced apart.
    int32_t next(int32_t corner, Direction direction) const {
        int32_t found = -1;
        for (const int32_t edge : outgoing_[size_t(corner)]) {
            if (edge < 0 || edges_[size_t(edge)].used) continue;
            if (edges_[size_t(edge)].direction == Direction((direction + 1) % 4)) return edge;
            found = edge;
        }
        return found;
    }

private:
    int32_t cornerOf(GridPoint point) const { return point.y * (columns_ + 1) + point.x; }
    void add(GridPoint from, GridPoint to, Direction direction) {
        const int32_t edge = int32_t(edges_.size());
        edges_.push_back({cornerOf(from), cornerOf(to), direction});
        std::array<int32_t, 2>& slots = outgoing_[size_t(cornerOf(from))];
        slots[slots[0] < 0 ? 0 : 1] = edge;
    }

    int32_t rows_, columns_;
    std::vector<Edge> edges_;
    std::vector<std::array<int32_t, 2>> outgoing_;
};

// The loop without the points where it runs straight on.
Contour cornersOf(const std::vector<GridPoint>& loop) {
    Contour corners;
    for (size_t i = 0; i < loop.size(); ++i) {
        const GridPoint& before = loop[(i + loop.size() - 1) % loop.size()];
        const GridPoint& after = loop[(i + 1) % loop.size()];
        const bool straight = (before.x == loop[i].x && loop[i].x == after.x) || (before.y == loop[i].y && loop[i].y == after.y);
        if (!straight) corners.push_back(loop[i]);
    }
    return corners;
}

}  // namespace

std::vector<Contour> traceContours(const TCharMatrix& matrix) {
    EdgeGraph graph(matrix);
    std::vector<Edge>& edges = graph.edges();
    std::vector<Contour> contours;
    // The walk's corners so far, and where each corner stands in it: a
    // corner reached a second time closes a loop there, which leaves the walk
    // as a contour of its own, so that no contour passes a corner twice.
    std::vector<int32_t> walk;
    std::vector<int32_t> placeInWalk(graph.cornerCount(), -1);
    for (size_t start = 0; start < edges.size(); ++start) {
        if (edges[start].used) continue;
        walk.assign(1, edges[start].from);
        placeInWalk[size_t(walk[0])] = 0;
        for (int32_t edge = int32_t(start); edge >= 0;) {
            Edge& step = edges[size_t(edge)];
            step.used = true;
            const int32_t corner = step.to;
            if (const int32_t place = placeInWalk[size_t(corner)]; place >= 0) {
                std::vector<GridPoint> loop;
                for (size_t i = size_t(place); i < walk.size(); ++i) {
                    loop.push_back(graph.pointOf(walk[i]));
                    if (i > size_t(place)) placeInWalk[size_t(walk[i])] = -1;
                }
                contours.push_back(cornersOf(loop));
                walk.resize(size_t(place) + 1);
            } else {
                placeInWalk[size_t(corner)] = int32_t(walk.size());
                walk.push_back(corner);
            }
            edge = graph.next(corner, step.direction);
        }
        // Every corner has as many edges in as out, so the walk ends where it
        // began, with every loop it made closed.
        placeInWalk[size_t(walk[0])] = -1;
    }
    return contours;
}

}  // namespace glyph
