#pragma once

#include <vtkSmartPointer.h>

class QImage;
class vtkImageData;

namespace krv {

// A picture as 8-bit RGBA image data, rows bottom-up as VTK keeps them;
// null for a null or empty picture.
vtkSmartPointer<vtkImageData> imageDataFromPicture(const QImage* image);

}  // namespace krv
