/*
 * Prints a data set through DCMTK into a string stream and decodes the bytes with the first codec
 * of the item's character set; the shared pointer keeps the data set alive while the printer
 * exists.
 */
#include "dicom/DatasetPrinter.h"

#include <sstream>

#include <dcmtk/dcmdata/dcdatset.h>

#include "dicom/Dcm2Qt.h"
#include "dicom/DcmHeader.h"

namespace dcm {

DatasetPrinter::DatasetPrinter(const krv::DcmHeader* header)
    : m_dataset(header ? header->dataset() : nullptr)
{
}

DatasetPrinter::DatasetPrinter(std::shared_ptr<DcmDataset> dataset) : m_dataset(std::move(dataset)) {}

QString DatasetPrinter::toText() const
{
    if (!m_dataset)
        return QString();
    std::ostringstream out;
    m_dataset->print(out);
    const std::string bytes = out.str();
    return Dcm2Qt::decode(QByteArray(bytes.data(), int(bytes.size())), Dcm2Qt::codecsForItem(m_dataset.get()), 0);
}

}  // namespace dcm
