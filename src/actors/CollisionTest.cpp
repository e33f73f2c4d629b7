/*
 * Stores the near plane's parameters and derives from them the squared distance to its corner
 * before asking the overridable test.
 */
#include "actors/CollisionTest.h"

#include <cmath>

namespace krv {

int CollisionTest::update(int a, int b, const double* angle, const double* asp, const double* nearDist)
{
    viewAngle = *angle;
    aspect = *asp;
    nearDistance = *nearDist;
    const double t = nearDistance * std::tan(viewAngle * M_PI / 720.0);
    // Sum of three squared perpendicular legs, left without a root.
    cornerDistance2 = (aspect * t) * (aspect * t) + t * t + nearDistance * nearDistance;
    return test(a, b);
}

int CollisionTest::test(int, int)
{
    return 0;
}

CollisionTest& CollisionTest::instance()
{
    // Built once on first use and never deleted, so references stay valid until the process ends.
    static CollisionTest* test = [] {
        auto* t = new CollisionTest;
        const double angle = 30, aspect = 1, nearDistance = 0.1;
        t->update(0, 0, &angle, &aspect, &nearDistance);
        return t;
    }();
    return *test;
}

}  // namespace krv
