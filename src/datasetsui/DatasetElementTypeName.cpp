/*
 * Maps a TypeID number to a fixed word; the dataset overload reads the number from the dataset and
 * passes it on.
 */
#include "datasetsui/DatasetElementTypeName.h"

#include "dataset/ImageDataset.h"

QString datasetElementTypeName(int typeId)
{
    static const char* const names[] = {"Bool",   "Int8",  "Uint8", "Int16",  "Uint16", "Int32",
                                        "Uint32", "Int64", "Uint64", "Float", "Double", "RGB"};
    if (typeId < 1 || typeId > 12)
        return QStringLiteral("Null");
    // TypeIDs count from 1 and the array from 0: id 3 reads names[2], "Uint8".
    return QString::fromLatin1(names[typeId - 1]);
}

QString datasetElementTypeName(const vorl::ImageDataset* dataset)
{
    return dataset ? datasetElementTypeName(static_cast<int>(dataset->type_id())) : QString();
}
