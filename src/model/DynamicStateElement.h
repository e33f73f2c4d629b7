#pragma once

#include <map>
#include <set>

#include "model/DynamicStateSystem.h"
#include "model/ModelElement.h"

namespace vorl {

// An element with the four dynamic states and a buffer of saved copies of
// them: what masses and springs share. State is built from the
// dimensionality.
template <typename State>
class DynamicStateElement : public ModelElement {
public:
    using StateSystem = DynamicStateSystem<State>;

    explicit DynamicStateElement(int dimensionality)
        : ModelElement(dimensionality), dynamicStateSystem(dimensionality)
    {
    }

    // Indices outside 0..3 are ignored.
    void copyDynamicStateToDynamicState(int source, int target) override
    {
        if (isDynamicStateIndexValid(source) && isDynamicStateIndexValid(target))
            dynamicStateSystem[target] = dynamicStateSystem[source];
    }
    int getUsedDynamicStateSystemBufferCount() override
    {
        return static_cast<int>(dynamicStateSystemBuffer.size());
    }
    std::set<int> getDynamicStateSystemBufferIDSet() override
    {
        std::set<int> ids;
        for (const auto& entry : dynamicStateSystemBuffer)
            ids.insert(entry.first);
        return ids;
    }
    bool isInDynamicStateSystemBufferExistant(int bufferID) override
    {
        return dynamicStateSystemBuffer.count(bufferID) > 0;
    }
    void saveToDynamicStateSystemBuffer(int bufferID) override
    {
        dynamicStateSystemBuffer.insert_or_assign(bufferID, dynamicStateSystem);
    }
    // An identifier without an entry changes nothing.
    void loadFromDynamicStateSystemBuffer(int bufferID) override
    {
        const auto it = dynamicStateSystemBuffer.find(bufferID);
        if (it != dynamicStateSystemBuffer.end())
            dynamicStateSystem = it->second;
    }
    void deleteInDynamicStateSystemBuffer(int bufferID) override
    {
        dynamicStateSystemBuffer.erase(bufferID);
    }
    void clearDynamicStateSystemBuffer() override { dynamicStateSystemBuffer.clear(); }

    StateSystem dynamicStateSystem;
    std::map<int, StateSystem> dynamicStateSystemBuffer;

protected:
    // The buffer entry of the identifier, created with default states when
    // a text line names it first.
    StateSystem& bufferEntry(int bufferID)
    {
        return dynamicStateSystemBuffer.try_emplace(bufferID, dimensionality).first->second;
    }
};

}  // namespace vorl
