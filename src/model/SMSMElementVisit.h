#pragma once

// The element walks of the shape model, shared by its source files.

#include "model/Face.h"
#include "model/Mass.h"
#include "model/SMSM.h"
#include "model/Sensor.h"
#include "model/Spring.h"

namespace vorl {

template <typename Visit>
void SMSM::forEachElement(bool masses, bool springs, bool faces, bool sensors, Visit visit)
{
    // The visit may change the springs.
    if (springs)
        invalidatePackedSimulation();
    if (masses)
        for (Mass* m : massList)
            visit(static_cast<ModelElement*>(m));
    if (springs)
        for (Spring* s : springList)
            visit(static_cast<ModelElement*>(s));
    if (faces)
        for (Face* f : faceList)
            visit(static_cast<ModelElement*>(f));
    if (sensors)
        for (Sensor* s : sensorList)
            visit(static_cast<ModelElement*>(s));
}

template <typename Visit>
void SMSM::forEachElementOfGroups(const Groups& groups, bool masses, bool springs, bool faces,
                                  bool sensors, Visit visit)
{
    forEachElement(masses, springs, faces, sensors, [&](ModelElement* e) {
        if (e->hasGroup(groups))
            visit(e);
    });
}

// The elements of a list that match the groups, in list order.
template <typename T>
std::list<T*> elementsOfGroups(const std::list<T*>& list, const std::set<std::string>& groups)
{
    std::list<T*> result;
    for (T* e : list)
        if (e->hasGroup(groups))
            result.push_back(e);
    return result;
}

}  // namespace vorl
