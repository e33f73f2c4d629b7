// A shape model created from arbitrary bytes, repaired and written. Besides
// the sanitizers, what is written must read back to the same text once the
// repair has settled, and reading must end on any input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "model/SMSM.h"
#include "model/SMSM2D.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& input, const std::string& a = {},
                       const std::string& b = {})
{
    std::fprintf(stderr, "%s\n--- input ---\n%s\n--- first ---\n%s\n--- second ---\n%s\n", what,
                 input.c_str(), a.c_str(), b.c_str());
    std::abort();
}

std::string roundTrip(const std::string& text)
{
    std::istringstream in(text);
    std::unique_ptr<vorl::SMSM> model(vorl::SMSM::readAndCreate(in, true));
    if (!model) {
        // Without a usable dimensionality the text still reads into a plane model.
        std::istringstream again(text);
        model = std::make_unique<vorl::SMSM2D>();
        model->read(again, true);
    }
    if (model->makeValid())
        fail("a second repair changed the model", text);
    model->writeSimulationStates = true;
    model->writeStateSystemBuffer = true;
    std::ostringstream out;
    model->write(out);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string once = roundTrip(text);
    const std::string twice = roundTrip(once);
    if (twice != once)
        fail("the model does not read back", text, once, twice);
    return 0;
}
