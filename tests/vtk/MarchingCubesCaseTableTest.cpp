/*
 * Checks the marching cubes case table against VTK's own table and, separately, against the
 * geometry of the cube. A case number has one bit per cube corner, and a table row lists cube
 * edges in threes, one triangle each, up to a -1. The tests derive from the corner bits which
 * edges the surface must cut, and compare that with the triangles read from the row. They all rest
 * on the corner, edge and face numbering below, which has to agree with the numbering the table
 * uses.
 */
#include <gtest/gtest.h>

#include <vtkMarchingCubesTriangleCases.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

#include "vtk/MarchingCubesCaseTable.h"

using krv::marchingCubesCases;
using krv::marchingCubesTrianglesPerCase;

namespace {

// The position in this list is the corner's bit in the case number: case 5 sets corners 0 and 2.
const int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                           {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// The position in this list is the edge number found in the table rows, so the order must not
// change. Each pair runs from the lower to the higher coordinate along its axis.
const int kEdge[12][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}, {4, 5}, {5, 6},
                          {7, 6}, {4, 7}, {0, 4}, {1, 5}, {3, 7}, {2, 6}};
// Cube faces as corner cycles: consecutive corners share an edge.
const int kFace[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                         {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};

using Triangle = std::array<int, 3>;

std::vector<Triangle> triangles(int c)
{
    std::vector<Triangle> out;
    // Stops at the -1 that ends the row. The bound on i + 2 keeps a row without one from being
    // read past its 16 entries, so at most five triangles come out.
    for (int i = 0; i + 2 < 16 && marchingCubesCases[c][i] >= 0; i += 3)
        out.push_back({marchingCubesCases[c][i], marchingCubesCases[c][i + 1],
                       marchingCubesCases[c][i + 2]});
    return out;
}

bool isSet(int c, int corner) { return (c >> corner) & 1; }

int edgeOf(int a, int b)
{
    for (int e = 0; e < 12; ++e)
        if ((kEdge[e][0] == a && kEdge[e][1] == b) || (kEdge[e][0] == b && kEdge[e][1] == a))
            return e;
    // The corners share no edge. Callers pass neighbours on a face cycle, so they do not get here
    // as long as kFace and kEdge agree.
    return -1;
}

// Triangle rotated so that its smallest edge comes first: equal for the
// three rotations of one winding, different for the reversed winding.
Triangle canonical(Triangle t)
{
    // {7, 3, 5} becomes {3, 5, 7}, while the reversed {7, 5, 3} becomes {3, 7, 5}.
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

// Indices of ambiguous faces (two diagonal corners set, the other two unset).
std::vector<int> ambiguousFaces(int c)
{
    std::vector<int> out;
    for (int f = 0; f < 6; ++f) {
        const int* q = kFace[f];
        bool a = isSet(c, q[0]), b = isSet(c, q[1]), d = isSet(c, q[2]), e = isSet(c, q[3]);
        // Opposite corners agree and neighbours differ. In case 5 face 0 has corners 0 and 2 set
        // and 1 and 3 unset, so it is ambiguous.
        if (a == d && b == e && a != b)
            out.push_back(f);
    }
    return out;
}

} // namespace

TEST(MarchingCubesCaseTable, EqualsVtkTriangleCases)
{
    const vtkMarchingCubesTriangleCases* vtkCases = vtkMarchingCubesTriangleCases::GetCases();
    for (int c = 0; c < 256; ++c) {
        int i = 0;
        for (; i < 16; ++i) {
            ASSERT_EQ(marchingCubesCases[c][i], vtkCases[c].edges[i]) << "case " << c << " entry " << i;
            // The -1 itself has been compared by now; whatever VTK stores behind it is not.
            if (marchingCubesCases[c][i] == -1)
                break;
        }
        ASSERT_LT(i, 16) << "case " << c << " has no terminator";
    }
}

TEST(MarchingCubesCaseTable, RowLayoutAndTriangleCounts)
{
    std::map<int, int> rowsWithCount;
    int total = 0;
    for (int c = 0; c < 256; ++c) {
        const int n = marchingCubesTrianglesPerCase[c];
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 5);
        EXPECT_EQ(marchingCubesCases[c][3 * n], -1) << c;
        for (int i = 0; i < 3 * n; ++i)
            EXPECT_TRUE(marchingCubesCases[c][i] >= 0 && marchingCubesCases[c][i] < 12) << c << " " << i;
        // The rest of the row is 0, so -1 occurs once in a row and the end cannot be found by
        // looking for it from the back.
        for (int i = 3 * n + 1; i < 16; ++i)
            EXPECT_EQ(marchingCubesCases[c][i], 0) << c << " " << i;
        ++rowsWithCount[n];
        total += n;
    }
    EXPECT_EQ(total, 820);
    // The rows add up to 256, and 16 * 1 + 50 * 2 + 80 * 3 + 76 * 4 + 32 * 5 gives the 820 above.
    const std::map<int, int> expected = {{0, 2}, {1, 16}, {2, 50}, {3, 80}, {4, 76}, {5, 32}};
    EXPECT_EQ(rowsWithCount, expected);
    EXPECT_EQ(marchingCubesTrianglesPerCase[0], 0);
    EXPECT_EQ(marchingCubesTrianglesPerCase[255], 0);
    for (int k = 0; k < 8; ++k) {
        // A single set corner, or a single unset one, is cut off by one triangle across its three
        // edges.
        EXPECT_EQ(marchingCubesTrianglesPerCase[1 << k], 1);
        EXPECT_EQ(marchingCubesTrianglesPerCase[255 ^ (1 << k)], 1);
    }
    // Case 205 sets corners 0, 2, 3, 6 and 7. That cuts five edges, and a pentagon splits into
    // three triangles.
    EXPECT_EQ(marchingCubesTrianglesPerCase[205], 3);
}

TEST(MarchingCubesCaseTable, RowsUseExactlyTheCutEdgesWithoutDegenerateTriangles)
{
    for (int c = 0; c < 256; ++c) {
        std::set<int> used;
        for (const Triangle& t : triangles(c)) {
            EXPECT_TRUE(t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) << c;
            used.insert(t.begin(), t.end());
        }
        std::set<int> cut;
        for (int e = 0; e < 12; ++e)
            if (isSet(c, kEdge[e][0]) != isSet(c, kEdge[e][1]))
                cut.insert(e);
        // An edge is cut when just one of its ends is set. A missing edge would leave a hole, and
        // an extra one would ask for a point where the surface does not pass.
        EXPECT_EQ(used, cut) << "case " << c;
    }
}

// The one-thread walk sizes its triangle output before it walks, from the
// cut edges (four cubes each) and the cubes with triangles: that holds only
// while no case has more triangles than its cut edges less two.
TEST(MarchingCubesCaseTable, TrianglesAreAtMostTheCutEdgesLessTwo)
{
    // Cases 0 and 255 are left out: they cut no edge, so the bound would be -2 while they have 0
    // triangles.
    for (int c = 1; c < 255; ++c) {
        int cut = 0;
        for (int e = 0; e < 12; ++e)
            cut += isSet(c, kEdge[e][0]) != isSet(c, kEdge[e][1]) ? 1 : 0;
        EXPECT_LE(marchingCubesTrianglesPerCase[c], cut - 2) << "case " << c;
    }
}

// Two cubes sharing an ambiguous face must cut it alike, or the surface cracks.
TEST(MarchingCubesCaseTable, AmbiguousFacesSeparateTheSetCorners)
{
    int pairs = 0;
    std::set<int> casesWithAmbiguousFace;
    for (int c = 0; c < 256; ++c) {
        for (int f : ambiguousFaces(c)) {
            ++pairs;
            casesWithAmbiguousFace.insert(c);
            const int* q = kFace[f];
            const int s = isSet(c, q[0]) ? 0 : 1; // q[s] and q[s+2] are set
            std::set<std::set<int>> expected;
            for (int k : {s, s + 2}) {
                // Each set corner is cut off by a segment between its two face edges. For case 5
                // on face 0 that gives {3, 0} around corner 0 and {1, 2} around corner 2. Adding 3
                // steps back by one without going negative.
                int prev = q[(k + 3) % 4], corner = q[k], next = q[(k + 1) % 4];
                expected.insert({edgeOf(prev, corner), edgeOf(corner, next)});
            }
            std::set<int> faceEdges;
            for (int k = 0; k < 4; ++k)
                faceEdges.insert(edgeOf(q[k], q[(k + 1) % 4]));
            std::set<std::set<int>> segments;
            for (const Triangle& t : triangles(c))
                for (int i = 0; i < 3; ++i) {
                    int a = t[i], b = t[(i + 1) % 3];
                    // A triangle side with both ends on edges of this face lies in the face, so it
                    // is part of the line the neighbouring cube has to match.
                    if (faceEdges.count(a) && faceEdges.count(b))
                        segments.insert({a, b});
                }
            EXPECT_EQ(segments, expected) << "case " << c << " face " << f;
        }
    }
    // Six faces, two diagonal patterns each and 16 states of the other four corners: 6 * 2 * 16 =
    // 192.
    EXPECT_EQ(pairs, 192);
    EXPECT_EQ(casesWithAmbiguousFace.size(), 120u);
}

TEST(MarchingCubesCaseTable, ComplementCasesAreReversedUnlessAmbiguous)
{
    for (int c = 0; c < 256; ++c) {
        // On an ambiguous face the set corners are the ones cut off, so the complement, where the
        // other two are set, cuts the face differently and is no mirror of this case.
        if (!ambiguousFaces(c).empty())
            continue;
        std::multiset<Triangle> reversed, complement;
        for (const Triangle& t : triangles(c))
            reversed.insert(canonical({t[0], t[2], t[1]}));
        for (const Triangle& t : triangles(255 - c))
            complement.insert(canonical(t));
        EXPECT_EQ(reversed, complement) << "case " << c;
    }
}

// With points at the edge midpoints, each triangle's right-hand normal must
// point from the set corners towards the unset ones: summed over the
// triangle's three edges (an inner triangle of a case may lean against one
// of its edges).
TEST(MarchingCubesCaseTable, TrianglesFaceOutOfTheSetRegion)
{
    auto midpoint = [](int e, double p[3]) {
        for (int a = 0; a < 3; ++a)
            p[a] = 0.5 * (kCorner[kEdge[e][0]][a] + kCorner[kEdge[e][1]][a]);
    };
    for (int c = 0; c < 256; ++c) {
        for (const Triangle& t : triangles(c)) {
            double p[3][3];
            for (int i = 0; i < 3; ++i)
                midpoint(t[i], p[i]);
            double u[3], v[3];
            for (int a = 0; a < 3; ++a) {
                u[a] = p[1][a] - p[0][a];
                v[a] = p[2][a] - p[0][a];
            }
            // The cross product u x v. In case 1 the points lie on edges 0, 3 and 8; wound in that
            // order the normal is (0.25, 0.25, 0.25), and its products with the three steps from
            // set to unset corner sum to 0.75. The reversed winding would give -0.75.
            const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                 u[0] * v[1] - u[1] * v[0]};
            double dot = 0;
            for (int i = 0; i < 3; ++i) {
                const int a = kEdge[t[i]][0], b = kEdge[t[i]][1];
                const int in = isSet(c, a) ? a : b, out = isSet(c, a) ? b : a;
                for (int k = 0; k < 3; ++k)
                    dot += n[k] * (kCorner[out][k] - kCorner[in][k]);
            }
            EXPECT_GT(dot, 0.0) << "case " << c << " triangle " << t[0] << t[1] << t[2];
        }
    }
}
