/*
 * Interpolates between two voxel-to-world matrices and snaps an orientation to the nearest
 * axis-aligned rotation. A blend runs in two steps: prepareTransformationBlend splits both ends
 * into spacing, origin and unit quaternion, and blendTransformation mixes those parts at t and
 * composes a matrix again. Orientations with negative determinant are first multiplied by the
 * point reflection, because a quaternion can only hold a proper rotation. Snapping compares
 * against a list of rotations that is generated once and then only read.
 */
#include "datasetops/OrientationSnapping.h"

#include <cmath>

#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkQuaternionInterpolator.h>

#include "core/Quaternion.h"
#include "core/Vector3D.h"
#include "core/WorldCoordinates.h"

namespace ImageDatasetOps {

namespace {

// diag(-1, -1, -1, 1): point reflection through the origin.
vorl::TransformationMatrix reflection()
{
    // Only three diagonal entries are written, so the default-constructed matrix has to be the
    // identity.
    vorl::TransformationMatrix f;
    f(0, 0) = f(1, 1) = f(2, 2) = -1.0;
    return f;
}

vorl::TransformationMatrix rotation(double a00, double a01, double a02, double a10, double a11, double a12,
                                    double a20, double a21, double a22)
{
    vorl::TransformationMatrix m;
    const double e[3][3] = {{a00, a01, a02}, {a10, a11, a12}, {a20, a21, a22}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m(r, c) = e[r][c];
    return m;
}

vorl::Quaternion quaternionOf(const vorl::TransformationMatrix& m)
{
    double a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r][c] = m(r, c);
    double q[4];
    // VTK puts the scalar part first, so q[0] is the cosine of half the rotation angle; the sign
    // test in prepareTransformationBlend relies on that order.
    vtkMath::Matrix3x3ToQuaternion(a, q);
    return vorl::Quaternion(q[0], q[1], q[2], q[3]);
}

// Closes the three generators under products, re-reading the bounds so that
// new entries join the pass that made them.
std::vector<vorl::TransformationMatrix> makeAxisAlignedRotations()
{
    std::vector<vorl::TransformationMatrix> list;
    // A half turn, a cyclic exchange of the axes and a quarter turn about z, all with determinant
    // 1, so no product is a mirror.
    list.push_back(rotation(-1, 0, 0, 0, 0, -1, 0, -1, 0));
    list.push_back(rotation(0, 1, 0, 0, 0, 1, 1, 0, 0));
    list.push_back(rotation(0, 1, 0, -1, 0, 0, 0, 0, 1));
    bool grew = true;
    while (grew) {
        grew = false;
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = i; j < list.size(); ++j) {
                // The loops go by index because push_back may move the list's storage. The first
                // product, i = j = 0, is the half turn applied twice, which adds the identity as
                // the fourth entry.
                const vorl::TransformationMatrix p(list[j] * list[i]);
                bool known = false;
                for (const auto& m : list)
                    if (m == p) {
                        known = true;
                        break;
                    }
                // Without the duplicate test the list would grow forever; with it, a pass that
                // adds nothing ends the closure.
                if (!known) {
                    list.push_back(p);
                    grew = true;
                }
            }
    }
    return list;
}

}  // namespace

const std::vector<vorl::TransformationMatrix>& axisAlignedRotations()
{
    // Built once under the static initialisation guard, so concurrent first
    // calls cannot build it twice.
    static const std::vector<vorl::TransformationMatrix> list = makeAxisAlignedRotations();
    return list;
}

void buildAxisAlignedRotations()
{
    // Called only for its side effect, so that a later snap does not have to wait for the closure.
    axisAlignedRotations();
}

TransformationBlend prepareTransformationBlend(const vorl::TransformationMatrix& from,
                                               const vorl::TransformationMatrix& to)
{
    TransformationBlend blend;
    blend.to = to;
    const double dB = to.determinant();
    // Returning before endOnly is cleared makes blendTransformation hand back the end matrix and
    // ignore the other fields.
    if (dB == 0.0 || from == to)
        return blend;
    blend.endOnly = false;
    blend.mirrored = dB < 0.0;
    vorl::DatasetWorldEmbedding a, b;
    a.setVoxel2WorldMatrix(from);
    b.setVoxel2WorldMatrix(to);
    vorl::TransformationMatrix ra = a.getOrientation(), rb = b.getOrientation();
    const vorl::TransformationMatrix f = reflection();
    // The start's mirroring is dropped without a record: going from a mirrored to an unmirrored
    // matrix gives an unmirrored result even at t = 0.
    if (from.determinant() < 0.0)
        ra = vorl::TransformationMatrix(f * ra);
    if (blend.mirrored)
        rb = vorl::TransformationMatrix(f * rb);
    for (int i = 0; i < 3; ++i) {
        blend.spacingFrom[i] = a.getVoxelSpacing()[i];
        blend.spacingTo[i] = b.getVoxelSpacing()[i];
        blend.originFrom[i] = a.getDatasetOrigin()[i];
        blend.originTo[i] = b.getDatasetOrigin()[i];
    }
    vorl::Quaternion qA = quaternionOf(ra), qB = quaternionOf(rb);
    // Take the shorter arc: q and -q are the same rotation.
    const vorl::Quaternion d = qB * qA.inverse();
    // For unit quaternions d[0] is the cosine of half the angle between the ends. At 270 degrees
    // apart it is cos 135, about -0.71; negating qB makes it 0.71, a turn of 90 degrees the other
    // way.
    if (d[0] < 0.0)
        for (int i = 0; i < 4; ++i)
            qB[i] = -qB[i];
    for (int i = 0; i < 4; ++i) {
        blend.rotationFrom[i] = qA[i];
        blend.rotationTo[i] = qB[i];
    }
    return blend;
}

TransformationBlend prepareTransformationBlend(const double from[16], const double to[16])
{
    vorl::TransformationMatrix a, b;
    for (int i = 0; i < 16; ++i) {
        // Index 7, for example, lands at row 1, column 3, the y part of the translation.
        a(i / 4, i % 4) = from[i];
        b(i / 4, i % 4) = to[i];
    }
    return prepareTransformationBlend(a, b);
}

void blendTransformation(const TransformationBlend& blend, double t, vorl::TransformationMatrix& result)
{
    if (blend.endOnly) {
        result = blend.to;
        return;
    }
    vorl::WorldCoordinates s(0.0, 0.0, 0.0, 0.0), o(0.0, 0.0, 0.0, 0.0);
    for (int i = 0; i < 3; ++i) {
        // t is not clamped: spacings 1 and 2 give 1.25 at t = 0.25 and 2.5 at t = 1.5.
        s[i] = (1.0 - t) * blend.spacingFrom[i] + t * blend.spacingTo[i];
        o[i] = (1.0 - t) * blend.originFrom[i] + t * blend.originTo[i];
    }
    // Preset to the end rotation, which stands when t is 1 or more: the turning stops there while
    // spacing and origin go on.
    double q[4] = {blend.rotationTo[0], blend.rotationTo[1], blend.rotationTo[2], blend.rotationTo[3]};
    if (t < 1.0) {
        vtkNew<vtkQuaternionInterpolator> interpolator;
        double q0[4] = {blend.rotationFrom[0], blend.rotationFrom[1], blend.rotationFrom[2], blend.rotationFrom[3]};
        double q1[4] = {q[0], q[1], q[2], q[3]};
        interpolator->AddQuaternion(0.0, q0);
        interpolator->AddQuaternion(1.0, q1);
        interpolator->InterpolateQuaternion(t, q);
    }
    double r[3][3];
    vtkMath::QuaternionToMatrix3x3(q, r);
    vorl::TransformationMatrix g;
    for (int row = 0; row < 3; ++row) {
        // Unit rows keep rounding in the quaternion from showing up as extra scale beside the
        // spacing in s.
        vtkMath::Normalize(r[row]);
        for (int c = 0; c < 3; ++c)
            g(row, c) = r[row][c];
    }
    if (blend.mirrored)
        g = vorl::TransformationMatrix(reflection() * g);

    // Made from its parts at once: each setter would compose and invert.
    result = vorl::DatasetWorldEmbedding(o, s, g).getVoxel2WorldMatrix();
}

void blendTransformation(const TransformationBlend& blend, double t, double result[16])
{
    vorl::TransformationMatrix c;
    blendTransformation(blend, t, c);
    for (int i = 0; i < 16; ++i)
        result[i] = c(i / 4, i % 4);
}

void interpolateTransformation(const vorl::TransformationMatrix& from, const vorl::TransformationMatrix& to,
                               double t, vorl::TransformationMatrix& result)
{
    blendTransformation(prepareTransformationBlend(from, to), t, result);
}

void interpolateTransformationMatrix(const double from[16], const double to[16], double t, double result[16])
{
    // Both arrays are copied before result is written, so result may be the same array as from or
    // to.
    blendTransformation(prepareTransformationBlend(from, to), t, result);
}

vorl::DatasetWorldEmbedding snapToAxisAlignedOrientation(const vorl::DatasetWorldEmbedding& embedding)
{
    const std::vector<vorl::TransformationMatrix>& list = axisAlignedRotations();
    const vorl::TransformationMatrix o = embedding.getOrientation();
    vorl::TransformationMatrix mirror, proper = o;
    // The reflection is its own inverse: it takes the mirror out of o here and puts it back into
    // the chosen rotation at the end. For an unmirrored orientation mirror stays the identity.
    if (o.determinant() < 0.0) {
        mirror = reflection();
        proper = vorl::TransformationMatrix(mirror * o);
    }
    vorl::TransformationMatrix inverse = proper;
    inverse.makeInverse();

    vorl::TransformationMatrix best;
    double bestAngle = 4.0;  // above pi: the first entry always wins over it
    for (const vorl::TransformationMatrix& r : list) {
        const vorl::TransformationMatrix c(r * inverse);
        // The trace of a rotation is 1 + 2 cos(angle): 3 means no turn, 1 means 90 degrees, -1
        // means 180. An orientation turned 30 degrees about z is 30 from the identity and 60 from
        // the quarter turn, so it snaps to the identity.
        double cosine = (c(0, 0) + c(1, 1) + c(2, 2) - 1.0) / 2.0;
        // Negated so that NaN also becomes -1; the angle is then pi, still below the starting 4.0,
        // and an entry is chosen.
        if (!(cosine >= -1.0))
            cosine = -1.0;
        if (cosine > 1.0)
            cosine = 1.0;
        const double angle = std::acos(cosine);
        // Strictly smaller, so of equally near rotations the earliest in the list is kept;
        // reordering the generators can change the result.
        if (angle < bestAngle) {
            best = r;
            bestAngle = angle;
        }
    }
    vorl::DatasetWorldEmbedding result(embedding);
    result.setOrientation(vorl::TransformationMatrix(mirror * best));
    return result;
}

}  // namespace ImageDatasetOps
