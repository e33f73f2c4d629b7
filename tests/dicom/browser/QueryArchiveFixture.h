#pragma once

// A dcmqrscp archive on loopback holding two patients for the query
// browser's tests and the window's:
//  - "Smith^John" (ID "PA", born 1970-03-15), one CT study ten days ago
//    with the series A1 (3 slices) and A2 (2 slices);
//  - "Doe^Jane" (ID "PB", born 1985-11-20), one MR study two years ago with
//    the series B1 (3 slices) and B2 (2 files whose image types differ, so
//    its files form two series once retrieved).

#include <QDate>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include "../net/NetTestSupport.h"

namespace vorl::test::browser {

struct QueryArchive {
    static constexpr const char* studyA = "1.2.826.0.1.3680043.99.160";
    static constexpr const char* seriesA1 = "1.2.826.0.1.3680043.99.161";
    static constexpr const char* seriesA2 = "1.2.826.0.1.3680043.99.162";
    static constexpr const char* studyB = "1.2.826.0.1.3680043.99.170";
    static constexpr const char* seriesB1 = "1.2.826.0.1.3680043.99.171";
    static constexpr const char* seriesB2 = "1.2.826.0.1.3680043.99.172";

    net::SeriesFiles a1, a2, b1, b2;
    std::unique_ptr<net::Peer> archive;
    int port = 0;

    // False (with a failure added) when the files or the archive failed.
    bool start(const std::string& folder, int destinationPort, unsigned rows = 64)
    {
        const QString recent = QDate::currentDate().addDays(-10).toString("yyyyMMdd");
        const QString longAgo = QDate::currentDate().addYears(-2).toString("yyyyMMdd");
        a1 = series(folder + "/a1", 3, "PA", "Smith^John", "19700315", "CT", recent, studyA, seriesA1, rows);
        a2 = series(folder + "/a2", 2, "PA", "Smith^John", "19700315", "CT", recent, studyA, seriesA2, rows);
        b1 = series(folder + "/b1", 3, "PB", "Doe^Jane", "19851120", "MR", longAgo, studyB, seriesB1, rows);
        b2 = series(folder + "/b2", 2, "PB", "Doe^Jane", "19851120", "MR", longAgo, studyB, seriesB2, rows);
        if (!setImageType(b2.files.back(), "DERIVED\\SECONDARY"))
            return false;
        net::SeriesFiles all;
        for (const net::SeriesFiles* s : {&a1, &a2, &b1, &b2})
            all.files.insert(all.files.end(), s->files.begin(), s->files.end());
        port = net::freePort();
        archive = net::startQueryArchive(folder, port, destinationPort, all);
        return archive != nullptr;
    }

    static bool setImageType(const std::string& path, const char* value)
    {
        DcmFileFormat file;
        if (file.loadFile(path.c_str()).bad())
            return false;
        // Large values are read lazily from the file that is overwritten.
        file.loadAllDataIntoMemory();
        file.getDataset()->putAndInsertString(DCM_ImageType, value);
        return file.saveFile(path.c_str(), EXS_LittleEndianExplicit).good();
    }

    static net::SeriesFiles series(const std::string& folder, int count, const char* patientId, const char* name,
                                   const char* birth, const char* modality, const QString& studyDate,
                                   const char* study, const char* seriesUid, unsigned rows)
    {
        net::SeriesFiles s = net::writeCtSeries(folder, count, patientId, study, seriesUid, rows);
        for (const std::string& path : s.files) {
            DcmFileFormat file;
            if (file.loadFile(path.c_str()).bad()) {
                ADD_FAILURE() << path;
                continue;
            }
            file.loadAllDataIntoMemory();
            DcmDataset* d = file.getDataset();
            d->putAndInsertString(DCM_PatientName, name);
            d->putAndInsertString(DCM_PatientBirthDate, birth);
            d->putAndInsertString(DCM_Modality, modality);
            d->putAndInsertString(DCM_StudyDate, studyDate.toLatin1().constData());
            d->putAndInsertString(DCM_ImageType, "ORIGINAL\\PRIMARY");
            if (file.saveFile(path.c_str(), EXS_LittleEndianExplicit).bad())
                ADD_FAILURE() << path;
        }
        return s;
    }
};

}  // namespace vorl::test::browser
