#include "model/Sensor.h"

namespace vorl {

Sensor::Sensor(int dimensionality) : ModelElement(dimensionality), type("no type") {}

Sensor::~Sensor() = default;

bool Sensor::hasSensorTypes(std::set<std::string> types)
{
    return types.count(type) > 0;
}

void Sensor::refreshInput()
{
    resetInput();
    getInput();
}

bool Sensor::readElementSpecificValue(std::string key, std::istream& in)
{
    if (key != "Type")
        return false;
    type = readStringValue(in);
    return true;
}

void Sensor::writeElementSpecificValues(std::ostream& out)
{
    writeValue(out, "Type", type);
}

}  // namespace vorl
