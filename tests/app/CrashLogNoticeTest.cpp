#include "AppTestEnvironment.h"
#include "app/program/CrashLogNotice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeLog(const QDir& folder, const QString& name, const QByteArray& text)
{
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

}  // namespace

TEST(CrashLogNotice, TheNewestUnreportedLogIsShownOnce)
{
    apptest::clearSettings();
    QTemporaryDir temp;
    const QDir folder(temp.path());
    EXPECT_TRUE(krv::CrashLogNotice::takeUnreported(folder.path(), "Quorvane").path.isEmpty()) << "no logs";

    writeLog(folder, "Quorvane-crash-2026-03-01-100000.log", "old");
    writeLog(folder, "Quorvane-crash-2026-03-02-090000.log", "Segmentation violation\nframe 0\n");
    writeLog(folder, "Other-crash-2026-04-01-100000.log", "not ours");
    const krv::CrashLogNotice::Report report = krv::CrashLogNotice::takeUnreported(folder.path(), "Quorvane");
    EXPECT_TRUE(report.path.endsWith("Quorvane-crash-2026-03-02-090000.log"));
    EXPECT_EQ(report.text.toStdString(), "Segmentation violation\nframe 0\n");
    const krv::MessageBoxRequest box = krv::CrashLogNotice::request(report);
    EXPECT_EQ(box.iconType.toStdString(), "Warning");
    EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(report.path)));
    EXPECT_EQ(box.details, report.text);

    EXPECT_TRUE(krv::CrashLogNotice::takeUnreported(folder.path(), "Quorvane").path.isEmpty()) << "shown once";
    writeLog(folder, "Quorvane-crash-2026-03-03-080000.log", QByteArray(krv::CrashLogNotice::maxShownBytes + 10, 'x'));
    const krv::CrashLogNotice::Report big = krv::CrashLogNotice::takeUnreported(folder.path(), "Quorvane");
    EXPECT_TRUE(big.truncated);
    EXPECT_EQ(big.text.size(), krv::CrashLogNotice::maxShownBytes);
    apptest::clearSettings();
}
