/*
 * Defines the interface's virtual destructor in a single source file.
 */
#include "dataset/VTKDatasetFileReadWrite.h"

namespace vorl {

VTKDatasetFileReadWrite::~VTKDatasetFileReadWrite() = default;

}  // namespace vorl
