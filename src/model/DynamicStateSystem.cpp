/*
 * Translates between the text keys of dynamic states and their parts, buffer prefix, field and
 * state, in both directions. Both functions use the same prefix and suffix table, so a key that is
 * composed can be taken apart again.
 */
#include "model/DynamicStateSystem.h"

#include <cstring>

namespace vorl {

const char* const dynamicStateKeySuffix[dynamicStateCount] = {"", "_Learned", "_SimulationStart",
                                                              "_SimulationLastStep"};

namespace {
const char bufferPrefix[] = "StateSystemBuffer_";
}

// The result is reset first and may have buffered set even when false is returned.
bool parseDynamicStateKey(const std::string& key, const char* const* fieldNames, int fieldCount,
                          DynamicStateKey& parsed)
{
    std::size_t pos = 0;
    parsed = DynamicStateKey();
    // sizeof counts the terminating zero, which is not part of the prefix.
    const std::size_t prefixLength = sizeof bufferPrefix - 1;
    if (key.compare(0, prefixLength, bufferPrefix) == 0) {
        parsed.buffered = true;
        pos = prefixLength;
    }
    // A field name may be the start of another ("RestDirectionNormalizedVector1"
    // is not one), so the full rest of the key must be name plus suffix.
    for (int f = 0; f < fieldCount; ++f) {
        const std::size_t n = std::strlen(fieldNames[f]);
        if (key.compare(pos, n, fieldNames[f]) != 0)
            continue;
        // With a field "X", "StateSystemBuffer_X_Learned" leaves "_Learned", hence state 1; a bare
        // "X" leaves an empty suffix, hence state 0.
        const std::string suffix = key.substr(pos + n);
        for (int s = 0; s < dynamicStateCount; ++s) {
            if (suffix == dynamicStateKeySuffix[s]) {
                parsed.field = f;
                parsed.state = s;
                return true;
            }
        }
    }
    return false;
}

std::string dynamicStateKey(bool buffered, const char* fieldName, int state)
{
    std::string key = buffered ? bufferPrefix : "";
    key += fieldName;
    key += dynamicStateKeySuffix[state];
    return key;
}

}  // namespace vorl
