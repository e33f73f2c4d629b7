/*
 * Finds the voxel faces where two different non-zero labels meet, joins them into surfaces and
 * fits a plane to each surface. The constructor runs the stages in a fixed order: findContactFaces
 * fills faces, faceLabels and faceIndex, and groupContactFaces then looks up neighbours through
 * that index and writes surfaces, whose entries are positions in faces. computePlanes reads these
 * results, takes face centres to world coordinates and gets the axes from the eigenvectors of
 * their covariance. Outlines are the convex hull of the face corners projected on those axes.
 */
#include "tools/separation/ComponentSetup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ParallelFor.h"
#include "core/Progress.h"
#include "core/WorldCoordinates.h"
#include "dataset/TImageDataset.h"
#include "tools/separation/UnionFind.h"

namespace multimask_separation_planes {

namespace {

Point operator+(const Point& a, const Point& b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Point operator-(const Point& a, const Point& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Point operator*(double s, const Point& a)
{
    return {s * a[0], s * a[1], s * a[2]};
}
double dot(const Point& a, const Point& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Point cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The axis is 0 to 2 and fits in the two low bits, so different faces get different keys: voxel 5
// with axis 2 gives 5 * 4 + 2 = 22. The inner cast to 32 bits stops a sign extension from filling
// the upper half.
std::uint64_t key(std::int32_t voxel, std::int32_t axis)
{
    return std::uint64_t(std::uint32_t(voxel)) << 2 | std::uint32_t(axis);
}

// Eigenvalues of the symmetric 3 x 3 matrix a, descending, with unit
// eigenvectors as the columns of v (cyclic Jacobi rotations).
bool symmetricEigen(double a[3][3], double w[3], double v[3][3])
{
    // v starts as the identity and collects each rotation, so its columns end up as the
    // eigenvectors. The matrix a is overwritten: at the end its diagonal holds the eigenvalues.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            v[i][j] = i == j;
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
        if (off < 1e-30)
            break;
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                if (std::fabs(a[p][q]) < 1e-300)
                    continue;
                // t is the tangent of the rotation that zeroes a[p][q], taken as the smaller root
                // so that the angle stays within 45 degrees. With diagonal 2, 2 and off-diagonal
                // 1, theta is 0, t is 1, c and s are about 0.707, and the diagonal becomes 1 and
                // 3.
                const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < 3; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }
    // Only indices are sorted, so that each eigenvector column moves together with its eigenvalue;
    // vv is needed since permuting v in place would overwrite columns still to be read.
    int idx[3] = {0, 1, 2};
    std::sort(idx, idx + 3, [&](int l, int r) { return a[l][l] > a[r][r]; });
    double vv[3][3];
    for (int c = 0; c < 3; ++c) {
        w[c] = a[idx[c]][idx[c]];
        for (int r = 0; r < 3; ++r)
            vv[r][c] = v[r][idx[c]];
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            v[r][c] = vv[r][c];
    return std::isfinite(w[0]) && std::isfinite(w[1]) && std::isfinite(w[2]);
}

// Convex hull of 2D points, counter-clockwise from the lowest x (then y).
std::vector<std::array<double, 2>> hullCCW(std::vector<std::array<double, 2>> p)
{
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3)
        return p;
    auto turn = [](const std::array<double, 2>& o, const std::array<double, 2>& a, const std::array<double, 2>& b) {
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    };
    std::vector<std::array<double, 2>> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 1e-12)
            --k;
        h[k++] = p[i];
    }
    // The way back builds the upper chain; t keeps the pops from eating into the finished lower
    // chain. It ends on the starting point again, which the resize to k - 1 removes: the corners
    // of a square give k = 5 and four points.
    for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && turn(h[k - 2], h[k - 1], p[i]) <= 1e-12)
            --k;
        h[k++] = p[i];
    }
    h.resize(k - 1);
    return h;
}

}  // namespace

Point normalized(const Point& v)
{
    const double l = std::sqrt(dot(v, v));
    return l > 0 ? (1.0 / l) * v : v;
}

std::array<Point, 3> makeOrthonormalFrame(const Point& normal)
{
    const Point n = normalized(normal);
    const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    const int largerXY = ax <= ay ? 1 : 0, smallerXY = 1 - largerXY;
    int largest, middle, smallest;
    if (az >= std::fabs(n[largerXY])) {
        largest = 2;
        middle = largerXY;
        smallest = smallerXY;
    } else {
        largest = largerXY;
        if (az < std::fabs(n[smallerXY])) {
            middle = smallerXY;
            smallest = 2;
        } else {
            middle = 2;
            smallest = smallerXY;
        }
    }
    // Swapping the two largest components with one sign flipped makes u perpendicular to n, and
    // using the largest ones keeps its length well away from zero. For n = (0, 0, 1), largest is 2
    // and middle is 1, so u = (0, -1, 0) and n x u = (1, 0, 0).
    Point u{0, 0, 0};
    u[largest] = n[middle];
    u[middle] = -n[largest];
    u[smallest] = 0;
    u = normalized(u);
    return {cross(n, u), u, n};
}

template <typename L>
ComponentSetup<L>::ComponentSetup(const vorl::TImageDataset<L, 3>& labelImage, vorl::Progress* progress)
{
    const std::size_t* d = labelImage.dimensions();
    X = std::int32_t(d[0]);
    Y = std::int32_t(d[1]);
    Z = std::int32_t(d[2]);
    embedding = labelImage.worldEmbedding;
    // Maps a stage's own 0 to 1 onto its share of the whole, so 0.5 in the second stage reaches
    // the parent as 0.75. Without a parent, the stages get a null pointer instead of a wrapper.
    struct Sub : vorl::Progress {
        vorl::Progress* parent;
        double from, to;
        Sub(vorl::Progress* p, double f, double t) : parent(p), from(f), to(t) {}
        void report(double v) override { parent->report(from + v * (to - from)); }
        bool canceled() const override { return parent->canceled(); }
    };
    Sub first(progress, 0.0, 0.5), second(progress, 0.5, 1.0);
    findContactFaces(labelImage, progress ? &first : nullptr);
    groupContactFaces(progress ? &second : nullptr);
}

template <typename L>
void ComponentSetup<L>::findContactFaces(const vorl::TImageDataset<L, 3>& labelImage, vorl::Progress* progress)
{
    faceIndex.clear();
    faces.clear();
    faceLabels.clear();
    // The scan visits inner voxels only, so that all six neighbours exist without bounds checks;
    // that takes three voxels along each axis. A face is found if at least one of its two voxels
    // is an inner one.
    if (X < 3 || Y < 3 || Z < 3) {
        if (progress)
            progress->report(1.0);
        return;
    }
    const L* lab = labelImage.blocks.front().voxels.data();
    const std::int32_t XY = X * Y;
    const std::int32_t offsets[6] = {-1, 1, -X, X, -XY, XY};
    const std::int32_t axes[6] = {0, 0, 1, 1, 2, 2};
    // Each slice's candidate faces in scan order (a face met from both of
    // its voxels twice), on all cores; then the slices in order keep each
    // face at its first meeting, as one scan of the volume does.
    struct Candidate {
        std::int32_t voxel, axis;
        L lower, upper;
    };
    const std::size_t slices = std::size_t(Z - 2);
    std::vector<std::vector<Candidate>> found(slices);
    const auto scan = [&](std::size_t piece) {
        const std::int32_t z = std::int32_t(piece) + 1;
        std::vector<Candidate>& out = found[piece];
        for (std::int32_t y = 1; y <= Y - 2; ++y)
            for (std::int32_t x = 1; x <= X - 2; ++x) {
                const std::int32_t i = x + X * (y + Y * z);
                const L h = lab[i];
                if (h == L(0))
                    continue;
                for (int o = 0; o < 6; ++o) {
                    const std::int32_t n = i + offsets[o];
                    const L l = lab[n];
                    if (l == L(0) || l == h)
                        continue;
                    // The smaller index and the ordered labels make both visits of a face give an
                    // identical record. The first label is therefore the smaller value, not the
                    // label of the voxel with the smaller index.
                    out.push_back({std::min(i, n), axes[o], std::min(h, l), std::max(h, l)});
                }
            }
    };
    // One slice left to do at Z = 3: a share of 0/0 would be NaN.
    const auto report = [&](std::size_t done) {
        if (progress)
            progress->report(Z > 3 ? double(done - 1) / double(Z - 3) : 1.0);
        return true;
    };
    vorl::parallelPiecesReporting(slices, 0, scan, report);
    for (const std::vector<Candidate>& slice : found)
        for (const Candidate& c : slice)
            if (faceIndex.emplace(key(c.voxel, c.axis), std::int32_t(faces.size())).second) {
                faces.emplace_back(c.voxel, c.axis);
                faceLabels.emplace_back(c.lower, c.upper);
            }
}

template <typename L>
std::int32_t ComponentSetup<L>::find(const Face& f) const
{
    const auto it = faceIndex.find(key(f.first, f.second));
    return it == faceIndex.end() ? -1 : it->second;
}

template <typename L>
void ComponentSetup<L>::groupContactFaces(vorl::Progress* progress)
{
    const std::int32_t n = std::int32_t(faces.size());
    std::vector<std::int32_t> parent(static_cast<std::size_t>(n)), rank(static_cast<std::size_t>(n), 0);
    for (std::int32_t f = 0; f < n; ++f)
        parent[std::size_t(f)] = f;
    if (progress)
        progress->report(0.1);
    const auto root = [&](std::int32_t a) { return separation::findRoot(parent, a); };
    const std::int32_t stride[3] = {1, X, X * Y};
    // Each face looks across its four edges. Its in-plane coordinates lie from 1 to size - 2,
    // since one of its voxels was an inner one, so a step of one stride stays in the image and
    // does not wrap into another row.
    for (std::int32_t f = 0; f < n; ++f) {
        const auto [w, v] = faces[std::size_t(f)];
        for (int a = 0; a < 3; ++a) {
            if (a == v)
                continue;
            for (const int sign : {-1, 1}) {
                const std::int32_t o = sign * stride[a];
                // Across the edge: the coplanar face, and the two faces of
                // axis a bent towards either side of this face's plane.
                const std::int32_t low = sign > 0 ? w : w - stride[a];
                // For a face of axis 2 at voxel w, the +x edge gives the coplanar face at w + 1
                // and the axis 0 faces at w and w + X * Y; the -x edge gives w - 1 for the first
                // two and w - 1 + X * Y for the third.
                const Face candidates[3] = {{w + o, v}, {low, a}, {low + stride[v], a}};
                for (const Face& c : candidates) {
                    const std::int32_t g = find(c);
                    if (g < 0 || faceLabels[std::size_t(g)] != faceLabels[std::size_t(f)])
                        continue;
                    const std::int32_t rf = root(f), rg = root(g);
                    if (rf == rg)
                        continue;
                    if (rank[std::size_t(rf)] < rank[std::size_t(rg)]) {
                        parent[std::size_t(rf)] = rg;
                    } else if (rank[std::size_t(rg)] < rank[std::size_t(rf)]) {
                        parent[std::size_t(rg)] = rf;
                    } else {
                        parent[std::size_t(rf)] = rg;
                        ++rank[std::size_t(rg)];
                    }
                }
            }
        }
    }
    if (progress)
        progress->report(0.8);
    surfaces.clear();
    std::vector<std::int32_t> surfaceOf(std::size_t(n), -1);
    // Surfaces are numbered by their first face and list their faces in ascending order, so the
    // result does not depend on which face became a root.
    for (std::int32_t f = 0; f < n; ++f) {
        const std::int32_t r = root(f);
        if (surfaceOf[std::size_t(r)] < 0) {
            surfaceOf[std::size_t(r)] = std::int32_t(surfaces.size());
            surfaces.emplace_back();
        }
        surfaces[std::size_t(surfaceOf[std::size_t(r)])].push_back(f);
    }
    if (progress)
        progress->report(1.0);
}

template <typename L>
Point ComponentSetup<L>::toWorld(double x, double y, double z) const
{
    const vorl::WorldCoordinates w = embedding.exactVoxelToWorld(vorl::WorldCoordinates(x, y, z, 0));
    return {w[0], w[1], w[2]};
}

template <typename L>
void ComponentSetup<L>::computePlanes(int type, std::vector<SeparationPlane>& planes) const
{
    planes.resize(surfaces.size());
    for (std::size_t i = 0; i < surfaces.size(); ++i)
        computePlane(type, surfaces[i], planes[i]);
}

template <typename L>
void ComponentSetup<L>::computePlane(int type, const std::vector<std::int32_t>& surface, SeparationPlane& record) const
{
    if (surface.empty())
        return;
    const double count = double(surface.size());
    double s[3] = {0, 0, 0}, ss[3][3] = {};
    const auto voxelOf = [this](std::int32_t w) {
        // Undoes x + X * (y + Y * z): with X = 10 and Y = 20, w = 1234 gives x = 4, y = 123 % 20 =
        // 3 and z = 6.
        return Point{double(w % X), double((w / X) % Y), double(w / (X * Y))};
    };
    for (const std::int32_t f : surface) {
        const auto [w, v] = faces[std::size_t(f)];
        Point p = voxelOf(w);
        p[std::size_t(v)] += 0.5;
        const Point c = toWorld(p[0], p[1], p[2]);
        for (int a = 0; a < 3; ++a) {
            s[a] += c[std::size_t(a)];
            for (int b = 0; b < 3; ++b)
                ss[a][b] += c[std::size_t(a)] * c[std::size_t(b)];
        }
    }
    const Point centre{s[0] / count, s[1] / count, s[2] / count};
    double K[3][3];
    // Covariance from the sums of one pass: for coordinates 1 and 3, (10 - 4 * 4 / 2) / 2 = 1.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            K[a][b] = (ss[a][b] - s[a] * s[b] / count) / count;
    double lambda[3], e[3][3];
    const bool ok = symmetricEigen(K, lambda, e);
    const auto column = [&](int c) { return Point{e[0][c], e[1][c], e[2][c]}; };
    Point normal = column(2);
    const auto& sp = embedding.getVoxelSpacing();
    const double diagonal = std::sqrt(sp[0] * sp[0] + sp[1] * sp[1] + sp[2] * sp[2]);
    const auto root = [](double l) { return std::sqrt(std::max(0.0, l)); };
    const Face& firstFace = faces[std::size_t(surface.front())];
    // With the centres on one point or one line, the covariance leaves the normal open, so the
    // first face's own axis is taken instead. The difference of two mapped points removes the
    // embedding's translation.
    if (!ok || root(lambda[1]) < 1e-5) {
        Point step{0, 0, 0};
        step[std::size_t(firstFace.second)] = 1;
        normal = normalized(toWorld(step[0], step[1], step[2]) - toWorld(0, 0, 0));
    }
    double extentA = root(lambda[0]), extentB;
    Point axis1, axis2;
    // The centres coincide, as for a single face: no axis can be derived, so a frame is built
    // around the normal and the voxel diagonal stands in for both extents.
    if (extentA < 1e-5) {
        extentA = extentB = diagonal;
        const auto frame = makeOrthonormalFrame(normal);
        axis2 = frame[0];
        axis1 = frame[1];
        normal = frame[2];
    } else {
        extentB = root(lambda[1]);
        axis1 = column(0);
        if (extentB < 1e-5) {
            extentB = diagonal;
            // On a line only axis1 is known. Its part along the replaced normal is taken out, so
            // that axis1, axis2 and normal are perpendicular to each other.
            normal = normalized(normal);
            axis1 = normalized(axis1 - dot(axis1, normal) * normal);
            axis2 = cross(normal, axis1);
        } else {
            axis2 = column(1);
        }
    }
    const auto& labels = faceLabels[std::size_t(surface.front())];
    record.lowerLabel = std::int32_t(labels.first);
    record.upperLabel = std::int32_t(labels.second);
    record.type = type;
    record.points.clear();
    if (type == 0 || type == 1) {
        // Each arm reaches two standard deviations from the centre, a little past the edge of an
        // even strip: for length 12 the deviation is about 3.46 and the arm 6.93. Types other than
        // 0, 1 and 2 leave points empty.
        record.points.push_back(centre + (2 * extentA) * axis1);
        record.points.push_back(centre - (2 * extentA) * axis1);
        record.points.push_back(centre + (2 * extentB) * axis2);
        record.points.push_back(centre - (2 * extentB) * axis2);
    } else if (type == 2) {
        computeOutline(surface, centre, axis1, axis2, record.points);
    }
}

template <typename L>
void ComponentSetup<L>::computeOutline(const std::vector<std::int32_t>& surface, const Point& centre,
                                       const Point& axis1, const Point& axis2, std::vector<Point>& points) const
{
    static const double corners[3][4][3] = {
        {{0.5, -0.5, -0.5}, {0.5, -0.5, 0.5}, {0.5, 0.5, 0.5}, {0.5, 0.5, -0.5}},
        {{-0.5, 0.5, -0.5}, {-0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, {0.5, 0.5, -0.5}},
        {{-0.5, -0.5, 0.5}, {-0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, {0.5, -0.5, 0.5}},
    };
    std::vector<std::array<double, 2>> projected;
    for (const std::int32_t f : surface) {
        const auto [w, v] = faces[std::size_t(f)];
        const double x = double(w % X), y = double((w / X) % Y), z = double(w / (X * Y));
        for (const auto& c : corners[v]) {
            const Point p = toWorld(x + c[0], y + c[1], z + c[2]) - centre;
            projected.push_back({dot(p, axis1), dot(p, axis2)});
        }
    }
    // The hull is rebuilt from axis1 and axis2 alone, so a bent surface is flattened onto the
    // plane through its centre, and notches and holes are lost.
    for (const auto& h : hullCCW(projected))
        points.push_back(centre + h[0] * axis1 + h[1] * axis2);
}

template class ComponentSetup<int>;

}  // namespace multimask_separation_planes
