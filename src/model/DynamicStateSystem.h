#pragma once

#include <array>
#include <string>

namespace vorl {

// The four dynamic states every mass and spring carries, by index: 0 current,
// 1 learned, 2 simulation start, 3 simulation last step.
constexpr int dynamicStateCount = 4;

inline bool isDynamicStateIndexValid(int index)
{
    return index >= 0 && index < dynamicStateCount;
}

// Key suffix of each state in the text format.
extern const char* const dynamicStateKeySuffix[dynamicStateCount];

// The four states of an element; State is built from the dimensionality.
template <typename State>
struct DynamicStateSystem {
    explicit DynamicStateSystem(int dimensionality = 1)
        : states{{State(dimensionality), State(dimensionality), State(dimensionality),
                  State(dimensionality)}}
    {
    }
    State& operator[](int index) { return states[static_cast<std::size_t>(index)]; }
    const State& operator[](int index) const { return states[static_cast<std::size_t>(index)]; }

    std::array<State, dynamicStateCount> states;
};

// A state key of the text format, taken apart: an optional
// "StateSystemBuffer_" prefix, one of the element's field names and a state
// suffix.
struct DynamicStateKey {
    bool buffered = false;
    int field = -1;
    int state = -1;
};

// False when the key is not a state key of these fields.
bool parseDynamicStateKey(const std::string& key, const char* const* fieldNames, int fieldCount,
                          DynamicStateKey& parsed);

// The key that parseDynamicStateKey takes apart.
std::string dynamicStateKey(bool buffered, const char* fieldName, int state);

}  // namespace vorl
