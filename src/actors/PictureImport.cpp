/*
 * Turns a Qt picture into a VTK image by converting it to four bytes per pixel and copying it row
 * by row, upside down.
 */
#include "actors/PictureImport.h"

#include <cstring>

#include <QImage>

#include <vtkImageData.h>

namespace krv {

vtkSmartPointer<vtkImageData> imageDataFromPicture(const QImage* image)
{
    if (!image || image->isNull() || image->width() < 1 || image->height() < 1)
        return nullptr;
    const QImage rgba = image->convertToFormat(QImage::Format_RGBA8888);
    auto data = vtkSmartPointer<vtkImageData>::New();
    data->SetDimensions(rgba.width(), rgba.height(), 1);
    data->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
    auto* out = static_cast<unsigned char*>(data->GetScalarPointer());
    const std::size_t row = std::size_t(rgba.width()) * 4;
    // QImage starts at the top, so with height 3 row 0 lands in row 2.
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(out + std::size_t(rgba.height() - 1 - y) * row, rgba.constScanLine(y), row);
    return data;
}

}  // namespace krv
